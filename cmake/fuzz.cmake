# The fuzz build (KRANOLIT_FUZZ=ON): the rules' library and the command-line
# parser instrumented for libFuzzer's coverage, with AddressSanitizer and
# UndefinedBehaviorSanitizer (both fatal), and the fuzz targets of
# tests/fuzz.  It needs clang: configure with
#   cmake -S . -B build-fuzz -G Ninja -DKRANOLIT_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-15
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz build needs clang with libFuzzer (Debian: clang-15, libfuzzer-15-dev); "
                        "configure it with -DCMAKE_CXX_COMPILER=clang++-15")
endif()

find_package(Qt6 6.4 REQUIRED COMPONENTS Core)

add_compile_options(-Wall -Wextra)
set(KRANOLIT_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
# Every object of ours reports its coverage to the fuzzer; the targets
# link libFuzzer itself (tests/fuzz).
add_compile_options(${KRANOLIT_FUZZ_SANITIZERS} -fsanitize=fuzzer-no-link)
add_link_options(${KRANOLIT_FUZZ_SANITIZERS})

# The build's settings header, which the parser's version text reads.
include(res/settings.cmake)

add_subdirectory(src/game)
# The command line's parser alone, as src/startup defines it, without the
# rest of the start-up.
add_subdirectory(src/startup)

enable_testing()
add_subdirectory(tests/fuzz)
