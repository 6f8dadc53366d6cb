# What the package checks (check.cmake, lintian.cmake) share.

# An installation into a scratch folder: runs the
# command that installs (cmake --install, or cpack) in a fresh SCRATCH_DIR
# and keeps the build tree's install_manifest.txt as it was, since that file
# lists the files of a real installation (the one to uninstall).  Sets
# SCRATCH_RESULT, SCRATCH_OUTPUT in the caller.
function(kranolit_scratch_install build_dir scratch_dir)
    set(manifest ${build_dir}/install_manifest.txt)
    if(EXISTS ${manifest})
        file(READ ${manifest} saved_manifest)
    endif()
    file(REMOVE_RECURSE ${scratch_dir})
    file(MAKE_DIRECTORY ${scratch_dir})
    execute_process(COMMAND ${ARGN}
        WORKING_DIRECTORY ${build_dir}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(DEFINED saved_manifest)
        file(WRITE ${manifest} "${saved_manifest}")
    else()
        file(REMOVE ${manifest})
    endif()
    set(SCRATCH_RESULT ${rc} PARENT_SCOPE)
    set(SCRATCH_OUTPUT "${out}${err}" PARENT_SCOPE)
endfunction()

# The lines of a text as a CMake list.  Semicolons and brackets, which mean
# something in a list, stand as <semicolon>, <lb> and <rb> in the lines.
function(kranolit_lines text outvar)
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "[" "<lb>" text "${text}")
    string(REPLACE "]" "<rb>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(${outvar} "${lines}" PARENT_SCOPE)
endfunction()
