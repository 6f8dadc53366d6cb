# The package check, run by CTest as
#   cmake -DCPACK_COMMAND=... -DCPACK_CONFIG=... -DBUILD_DIR=... -DSCRATCH_DIR=... -P lintian.cmake
#
# Builds the .deb exactly as `make package` does, but into SCRATCH_DIR, and
# runs lintian on it at every display level. It fails on
#   - any error (E:) or warning (W:),
#   - any tag, whatever its level, that says the program lacks hardening
#     (hardening-*) or carries sections a package build strips
#     (binary-has-unneeded-section, unstripped-binary-or-object, ...),
# and prints every other tag (informational, pedantic, experimental), which
# are allowed. Like the install check, it builds nothing: the build must
# have been done before.
cmake_minimum_required(VERSION 3.25)

foreach(var CPACK_COMMAND CPACK_CONFIG BUILD_DIR SCRATCH_DIR)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "lintian.cmake needs -D${var}=...")
    endif()
endforeach()

find_program(LINTIAN lintian)
if(NOT LINTIAN)
    message(FATAL_ERROR "lintian is not installed; `make deps` installs it")
endif()

# The package, built as a package build does it.
include(${CMAKE_CURRENT_LIST_DIR}/checkhelpers.cmake)
kranolit_scratch_install(${BUILD_DIR} ${SCRATCH_DIR}
    ${CPACK_COMMAND} -G DEB --config ${CPACK_CONFIG} -B ${SCRATCH_DIR})
if(NOT SCRATCH_RESULT EQUAL 0)
    message(FATAL_ERROR "cpack failed (exit ${SCRATCH_RESULT}); is the build done?\n${SCRATCH_OUTPUT}")
endif()
file(GLOB debs ${SCRATCH_DIR}/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "cpack made ${count} .deb files in ${SCRATCH_DIR}, expected one:\n${SCRATCH_OUTPUT}")
endif()

# lintian at every level, with Debian's profile and nothing from the
# environment, the user's configuration or overrides. Running as root
# (as CI does) only makes lintian print a notice, which --allow-root
# silences.
execute_process(
    COMMAND ${LINTIAN}
        --allow-root --no-cfg --no-user-dirs --ignore-lintian-env --no-override
        --color never --tag-display-limit 0
        --display-info --pedantic --display-experimental
        --fail-on error,warning
        ${debs}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)

# A tag line reads "L: package[ type]: tag [context]".
kranolit_lines("${out}" lines)
set(failed "")
set(allowed "")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[A-Z]: ")
        continue()
    endif()
    string(REPLACE "<semicolon>" ";" line "${line}")
    string(REPLACE "<lb>" "[" line "${line}")
    string(REPLACE "<rb>" "]" line "${line}")
    if(line MATCHES "^[EW]: "
       OR line MATCHES "^[A-Z]: [^:]+: (hardening-[a-z-]+|binary-has-unneeded-section|unstripped-binary-or-object|binary-with-bad-dynamic-table|shared-library-lacks-stack-section|executable-stack)( |$)")
        string(APPEND failed "${line}\n")
    else()
        string(APPEND allowed "${line}\n")
    endif()
endforeach()

if(NOT allowed STREQUAL "")
    message(STATUS "lintian's remaining notes, allowed:\n${allowed}")
endif()
if(NOT rc EQUAL 0 OR NOT failed STREQUAL "")
    message(FATAL_ERROR "lintian ${debs} (exit ${rc}) fails on:\n${failed}"
                        "Its whole output:\n${out}${err}")
endif()
message(STATUS "lintian: ${debs} is clean")
