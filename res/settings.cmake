# The maker's copyright line and web address, shown by the About box.
set(KRANOLIT_COPYRIGHT "Copyright © 2026 Zespół Kranolit" CACHE STRING
    "Copyright line shown in the About box")
set(KRANOLIT_HOMEPAGE "https://kranolit.pl/" CACHE STRING
    "Web address shown and opened by the About box (http or https)")

if(NOT KRANOLIT_HOMEPAGE MATCHES "^https?://[^ \t\r\n\"'<>]+$")
    message(FATAL_ERROR
        "KRANOLIT_HOMEPAGE must be an http:// or https:// address, got '${KRANOLIT_HOMEPAGE}'")
endif()

configure_file(${CMAKE_SOURCE_DIR}/res/buildsettings.h.in
               ${CMAKE_BINARY_DIR}/generated/buildsettings.h @ONLY)
if(KRANOLIT_COPYRIGHT MATCHES "[\"\\\\]")
    message(FATAL_ERROR "KRANOLIT_COPYRIGHT must not contain quotes or backslashes")
endif()
