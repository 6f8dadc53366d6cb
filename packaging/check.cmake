# Checks of the desktop integration files and of a real installation, run by
# CTest as `cmake -DCHECK=<name> -D... -P check.cmake`:
#   desktop_entry  desktop-file-validate accepts the desktop entry
#   metainfo       appstreamcli accepts the metainfo file
#   manpage        groff formats the manual page without a warning
#   install        `cmake --install` into a scratch DESTDIR lays out exactly the
#                  expected files, and they agree with each other
# The install check builds nothing: the build must have been done before.
cmake_minimum_required(VERSION 3.25)

foreach(var CHECK KRANOLIT_APP_ID BIN_DIR DESKTOP_FILE METAINFO_FILE MANPAGE ICON_SIZES
            PROJECT_VERSION BUILD_DIR SCRATCH_DIR)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "check.cmake needs -D${var}=...")
    endif()
endforeach()
string(REPLACE "," ";" ICON_SIZES "${ICON_SIZES}")
include(${CMAKE_CURRENT_LIST_DIR}/checkhelpers.cmake)

function(need_program var name)
    find_program(${var} ${name})
    if(NOT ${var})
        message(FATAL_ERROR "${name} is not installed; `make deps` installs it")
    endif()
endfunction()

# Runs a command that must exit with 0 and print nothing at all.
function(run_silent what)
    execute_process(COMMAND ${ARGN}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
        message(FATAL_ERROR "${what} failed (exit ${rc}):\n${out}${err}")
    endif()
endfunction()

function(check_desktop_entry file)
    need_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
    run_silent("desktop-file-validate ${file}" ${DESKTOP_FILE_VALIDATE} ${file})
endfunction()

function(check_metainfo file)
    need_program(APPSTREAMCLI appstreamcli)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --no-color ${file}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    # Errors and warnings fail; pedantic notes and infos are allowed.
    if(NOT rc EQUAL 0 OR "${out}${err}" MATCHES "(^|\n)[EW]: ")
        message(FATAL_ERROR "appstreamcli validate ${file} failed (exit ${rc}):\n${out}${err}")
    endif()
endfunction()

function(check_manpage file)
    need_program(GROFF groff)
    run_silent("groff ${file}" ${GROFF} -k -man -Tutf8 -ww -z ${file})
endfunction()

# Value of KEY in the [Desktop Entry] group of a desktop file.
function(desktop_key file key outvar)
    # Semicolons (as in Categories) and brackets (as in Comment[pl]) stand
    # as place holders in the lines.
    file(READ ${file} text)
    kranolit_lines("${text}" lines)
    string(REPLACE "[" "<lb>" key "${key}")
    string(REPLACE "]" "<rb>" key "${key}")
    set(group "")
    set(value "")
    set(found FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^<lb>(.*)<rb>$")
            set(group "${CMAKE_MATCH_1}")
        elseif(group STREQUAL "Desktop Entry" AND line MATCHES "^([^=]+)=(.*)$")
            string(STRIP "${CMAKE_MATCH_1}" k)
            if(k STREQUAL key)
                set(value "${CMAKE_MATCH_2}")
                string(REPLACE "<semicolon>" ";" value "${value}")
                string(REPLACE "<lb>" "[" value "${value}")
                string(REPLACE "<rb>" "]" value "${value}")
                set(found TRUE)
            endif()
        endif()
    endforeach()
    if(NOT found)
        message(FATAL_ERROR "${file} has no ${key} key in [Desktop Entry]")
    endif()
    set(${outvar} "${value}" PARENT_SCOPE)
endfunction()

function(expect what actual expected)
    if(NOT "${actual}" STREQUAL "${expected}")
        message(FATAL_ERROR "${what}: expected '${expected}', found '${actual}'")
    endif()
endfunction()

function(check_png file size)
    file(READ ${file} signature LIMIT 8 HEX)
    expect("PNG signature of ${file}" "${signature}" "89504e470d0a1a0a")
    file(READ ${file} header OFFSET 12 LIMIT 12 HEX)
    string(SUBSTRING "${header}" 0 8 chunk)
    string(SUBSTRING "${header}" 8 8 width)
    string(SUBSTRING "${header}" 16 8 height)
    expect("first chunk of ${file}" "${chunk}" "49484452") # IHDR
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    expect("size of ${file}" "${width}x${height}" "${size}x${size}")
endfunction()

function(check_install)
    set(root ${SCRATCH_DIR}/usr)
    set(id ${KRANOLIT_APP_ID})

    # A real installation, as a package build does it, without root.
    set(ENV{DESTDIR} ${SCRATCH_DIR}/)
    kranolit_scratch_install(${BUILD_DIR} ${SCRATCH_DIR} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr)
    if(NOT SCRATCH_RESULT EQUAL 0)
        message(FATAL_ERROR "cmake --install failed (exit ${SCRATCH_RESULT}); is the build done?\n${SCRATCH_OUTPUT}")
    endif()

    # Exactly these files, nothing missing and nothing else.
    set(expected
        ${BIN_DIR}/kranolit
        share/applications/${id}.desktop
        share/metainfo/${id}.metainfo.xml
        share/icons/hicolor/scalable/apps/${id}.svg
        share/man/man6/kranolit.6.gz
        share/doc/kranolit/copyright
        share/doc/kranolit/changelog.gz)
    foreach(size IN LISTS ICON_SIZES)
        list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${id}.png)
    endforeach()
    file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
    file(GLOB_RECURSE everything LIST_DIRECTORIES false RELATIVE ${SCRATCH_DIR} ${SCRATCH_DIR}/*)
    list(TRANSFORM installed PREPEND "usr/" OUTPUT_VARIABLE installed_under_usr)
    list(SORT expected)
    list(SORT installed)
    list(SORT everything)
    list(SORT installed_under_usr)
    if(NOT everything STREQUAL installed_under_usr)
        message(FATAL_ERROR "files installed outside the prefix /usr:\n${everything}")
    endif()
    if(NOT installed STREQUAL expected)
        set(missing ${expected})
        list(REMOVE_ITEM missing ${installed})
        set(extra ${installed})
        list(REMOVE_ITEM extra ${expected})
        message(FATAL_ERROR "installed files differ from the expected ones\n"
                            "missing: ${missing}\nunexpected: ${extra}")
    endif()

    # The program: an ELF executable found where Exec= looks for it.
    find_program(program kranolit PATHS ${root}/${BIN_DIR} NO_DEFAULT_PATH NO_CACHE)
    if(NOT program)
        message(FATAL_ERROR "${root}/${BIN_DIR}/kranolit is not executable")
    endif()
    file(READ ${program} magic LIMIT 4 HEX)
    expect("ELF magic of ${program}" "${magic}" "7f454c46")

    # The desktop entry starts that program and names the installed icon.
    set(desktop ${root}/share/applications/${id}.desktop)
    check_desktop_entry(${desktop})
    desktop_key(${desktop} Type type)
    expect("Type of ${desktop}" "${type}" "Application")
    desktop_key(${desktop} Name name)
    expect("Name of ${desktop}" "${name}" "Kranolit")
    desktop_key(${desktop} Exec exec)
    expect("Exec of ${desktop}" "${exec}" "kranolit")
    desktop_key(${desktop} Terminal terminal)
    expect("Terminal of ${desktop}" "${terminal}" "false")
    desktop_key(${desktop} Icon icon)
    expect("Icon of ${desktop}" "${icon}" "${id}")
    desktop_key(${desktop} Categories categories)
    expect("Categories of ${desktop}" "${categories}" "Game;LogicGame;")
    desktop_key(${desktop} Comment comment)
    desktop_key(${desktop} "Comment[pl]" comment_pl)
    if(comment STREQUAL "" OR comment_pl STREQUAL "")
        message(FATAL_ERROR "${desktop} needs a Comment and a Comment[pl]")
    endif()

    # The icons: every size as a PNG of that size, and the scalable one.
    foreach(size IN LISTS ICON_SIZES)
        check_png(${root}/share/icons/hicolor/${size}x${size}/apps/${icon}.png ${size})
    endforeach()
    file(READ ${root}/share/icons/hicolor/scalable/apps/${icon}.svg svg)
    if(NOT svg MATCHES "<svg[ \t\r\n>]")
        message(FATAL_ERROR "${icon}.svg holds no SVG document")
    endif()

    # The metainfo: valid, and naming this desktop entry, program and version.
    set(metainfo ${root}/share/metainfo/${id}.metainfo.xml)
    check_metainfo(${metainfo})
    file(READ ${metainfo} xml)
    foreach(element
            "<id>${id}</id>"
            "<launchable type=\"desktop-id\">${id}.desktop</launchable>"
            "<binary>kranolit</binary>"
            "<project_license>GPL-3.0-or-later</project_license>"
            "<content_rating type=\"oars-1.1\"")
        string(FIND "${xml}" "${element}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${metainfo} lacks ${element}")
        endif()
    endforeach()
    if(NOT xml MATCHES "<release version=\"([^\"]*)\"")
        message(FATAL_ERROR "${metainfo} lists no release")
    endif()
    expect("newest release in ${metainfo}" "${CMAKE_MATCH_1}" "${PROJECT_VERSION}")

    # The manual page: gzip data that unpacks to the page of the build.
    need_program(GZIP gzip)
    execute_process(COMMAND ${GZIP} -dc ${root}/share/man/man6/kranolit.6.gz
        RESULT_VARIABLE rc OUTPUT_VARIABLE unpacked ERROR_VARIABLE err)
    file(READ ${MANPAGE} page)
    if(NOT rc EQUAL 0 OR NOT unpacked STREQUAL page)
        message(FATAL_ERROR "kranolit.6.gz does not unpack to ${MANPAGE} (exit ${rc}) ${err}")
    endif()

    # The changelog: gzip data whose newest entry is this version.
    execute_process(COMMAND ${GZIP} -dc ${root}/share/doc/kranolit/changelog.gz
        RESULT_VARIABLE rc OUTPUT_VARIABLE changelog ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT changelog MATCHES "^kranolit \\(([^)]*)\\) ")
        message(FATAL_ERROR "changelog.gz does not unpack to a changelog (exit ${rc}) ${err}")
    endif()
    expect("newest version in changelog.gz" "${CMAKE_MATCH_1}" "${PROJECT_VERSION}")

    # The tree as a whole, as software centres read it.
    need_program(APPSTREAMCLI appstreamcli)
    execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --no-color ${SCRATCH_DIR}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR "${out}${err}" MATCHES "(^|\n)[EW]: ")
        message(FATAL_ERROR "appstreamcli validate-tree failed (exit ${rc}):\n${out}${err}")
    endif()
endfunction()

if(CHECK STREQUAL "desktop_entry")
    check_desktop_entry(${DESKTOP_FILE})
elseif(CHECK STREQUAL "metainfo")
    check_metainfo(${METAINFO_FILE})
elseif(CHECK STREQUAL "manpage")
    check_manpage(${MANPAGE})
elseif(CHECK STREQUAL "install")
    check_install()
else()
    message(FATAL_ERROR "unknown check '${CHECK}'")
endif()
