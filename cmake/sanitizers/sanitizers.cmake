# The sanitizer build (KRANOLIT_SANITIZE=ON): AddressSanitizer with leak
# checking and UndefinedBehaviorSanitizer, both fatal, for the picture
# generator, the game's library, the game and the tests.
#
# Every instrumented program carries its own default options (see
# default_options.cpp), so it behaves the same when CTest runs it, when
# gtest_discover_tests runs it to list the tests, when the build runs the
# picture generator, and when someone runs it by hand.

set(KRANOLIT_SANITIZER_FLAGS
    -fsanitize=address,undefined
    -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
add_compile_options(${KRANOLIT_SANITIZER_FLAGS})
add_link_options(${KRANOLIT_SANITIZER_FLAGS})

set(KRANOLIT_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)

# Adds the sanitizers' default options to an executable.
function(kranolit_sanitizer_defaults target)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/sanitizers/default_options.cpp)
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/cmake/sanitizers/default_options.cpp APPEND PROPERTY
        COMPILE_DEFINITIONS KRANOLIT_LSAN_SUPPRESSIONS="${KRANOLIT_LSAN_SUPPRESSIONS}")
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/cmake/sanitizers/default_options.cpp APPEND PROPERTY
        OBJECT_DEPENDS ${KRANOLIT_LSAN_SUPPRESSIONS})
endfunction()
