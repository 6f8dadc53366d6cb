# The maker's copyright line and web address, shown by the About box.
set(KRANOLIT_COPYRIGHT "© 2026 Zespół Kranolit" CACHE STRING
    "Copyright line shown in the About box")
set(KRANOLIT_HOMEPAGE "https://kranolit.pl/" CACHE STRING
    "Web address shown and opened by the About box (http or https)")

# Refuse bad values before anything is generated from them.
include(${CMAKE_CURRENT_LIST_DIR}/checksettings.cmake)

configure_file(${CMAKE_CURRENT_LIST_DIR}/buildsettings.h.in
               ${CMAKE_BINARY_DIR}/generated/buildsettings.h @ONLY)
