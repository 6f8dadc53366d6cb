# Hardening: the flags Debian builds its own packages with
# (`DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags`; the stack clash
# and control-flow protections are those the dpkg-buildflags of Debian 13
# adds to Debian 12's set), for every program of the build tree: the game,
# the picture generator, the tests and the benchmarks, so the benchmarks
# time the code the package ships.
#
#   -D_FORTIFY_SOURCE=2         glibc checks the sizes of buffers handed to
#                               memcpy, sprintf and friends (__*_chk); only in
#                               the optimised configurations (Release,
#                               RelWithDebInfo, MinSizeRel), as glibc does
#                               nothing but warn without optimisation
#   -fstack-protector-strong    a canary in every function with a local array
#                               or a local whose address is taken
#   -fstack-clash-protection    a stack frame larger than a page is touched
#                               page by page, so it cannot jump over the
#                               guard page
#   -fcf-protection             control-flow protection: x86 CET landing pads
#                               (endbr64) and shadow-stack compatible code;
#                               -mbranch-protection=standard where that is the
#                               compiler's equivalent (arm64). The executable
#                               is marked for CET only when every object it
#                               links is; Debian 12's C start-up files are not.
#   -Wformat -Werror=format-security
#                               a format string that is not a literal and has
#                               no arguments is an error
#   position-independent executables (CMAKE_POSITION_INDEPENDENT_CODE, -pie)
#   -Wl,-z,relro -Wl,-z,now     relocations read-only after start-up and every
#                               symbol bound at start-up (full RELRO)
#
# The sanitizer tree (KRANOLIT_SANITIZE) gets all of them but
# _FORTIFY_SOURCE: the sanitizers' run-time library intercepts memcpy,
# strcpy, printf and the like to check them, but few of their fortified
# __*_chk variants, so fortification would hide errors AddressSanitizer
# finds, and can make it report some that are not there.
#
# -DKRANOLIT_HARDENING=OFF builds without any of these, to compare.

option(KRANOLIT_HARDENING "Build with Debian's hardening flags (dpkg-buildflags, hardening=+all)" ON)
if(NOT KRANOLIT_HARDENING)
    return()
endif()

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# Compiler flags, each only when the compiler takes it.
function(kranolit_hardening_compile_flag flag var)
    check_cxx_compiler_flag("${flag}" ${var})
    if(${var})
        add_compile_options("${flag}")
    endif()
endfunction()

kranolit_hardening_compile_flag(-fstack-protector-strong KRANOLIT_HAVE_STACK_PROTECTOR_STRONG)
if(NOT KRANOLIT_HAVE_STACK_PROTECTOR_STRONG)
    message(WARNING "${CMAKE_CXX_COMPILER} has no -fstack-protector-strong; building without it")
endif()
kranolit_hardening_compile_flag(-fstack-clash-protection KRANOLIT_HAVE_STACK_CLASH_PROTECTION)
kranolit_hardening_compile_flag(-fcf-protection KRANOLIT_HAVE_CF_PROTECTION)
if(NOT KRANOLIT_HAVE_CF_PROTECTION)
    kranolit_hardening_compile_flag(-mbranch-protection=standard KRANOLIT_HAVE_BRANCH_PROTECTION)
endif()
add_compile_options(-Wformat -Werror=format-security)

# Fortified functions, unless the flags given to CMake choose a level
# themselves (as CPPFLAGS from dpkg-buildflags folded into CMAKE_CXX_FLAGS
# do). The compiler may define _FORTIFY_SOURCE on its own (some
# distributions' compilers do), hence -U first.
string(TOUPPER "${CMAKE_BUILD_TYPE}" _kranolit_config)
if(NOT KRANOLIT_SANITIZE
   AND NOT "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${_kranolit_config}}" MATCHES "_FORTIFY_SOURCE")
    add_compile_options(
        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE>
        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
endif()
unset(_kranolit_config)

# Position-independent code everywhere and -pie for the executables (policy
# CMP0083, NEW since cmake_minimum_required 3.14).
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(OUTPUT_VARIABLE _kranolit_pie_output LANGUAGES CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
    message(WARNING "The linker cannot make position-independent executables:\n${_kranolit_pie_output}")
endif()
unset(_kranolit_pie_output)

# Full RELRO.
check_linker_flag(CXX "LINKER:-z,relro" KRANOLIT_HAVE_RELRO)
check_linker_flag(CXX "LINKER:-z,now" KRANOLIT_HAVE_BINDNOW)
if(KRANOLIT_HAVE_RELRO AND KRANOLIT_HAVE_BINDNOW)
    add_link_options("LINKER:-z,relro" "LINKER:-z,now")
else()
    message(WARNING "The linker takes no -z relro / -z now; building without full RELRO")
endif()
