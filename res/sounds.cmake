# Builds the sound generator, runs it on the table of sounds, and embeds its
# output as Qt resources: every sound of the game is a WAV file (16-bit
# PCM, mono) stored under :/sounds/NAME.wav.  The table (res/sounds.txt)
# is the one place the sounds are described: their names here, their
# partials for the generator and for the test that listens to the game.

set(KRANOLIT_SOUND_TABLE ${CMAKE_SOURCE_DIR}/res/sounds.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KRANOLIT_SOUND_TABLE})
file(STRINGS ${KRANOLIT_SOUND_TABLE} kranolit_sound_lines REGEX "^[A-Z]")
set(KRANOLIT_SOUND_NAMES)
foreach(line IN LISTS kranolit_sound_lines)
    string(REGEX MATCH "^[A-Z_]+" name "${line}")
    list(APPEND KRANOLIT_SOUND_NAMES ${name})
endforeach()

set(KRANOLIT_SOUND_DIR ${CMAKE_BINARY_DIR}/sounds)

# Standard C++ only: the generator links nothing.
add_executable(kranolit_soundgen ${CMAKE_SOURCE_DIR}/res/soundgen/main.cpp)

set(KRANOLIT_SOUND_FILES)
foreach(name IN LISTS KRANOLIT_SOUND_NAMES)
    list(APPEND KRANOLIT_SOUND_FILES ${KRANOLIT_SOUND_DIR}/${name}.wav)
endforeach()

add_custom_command(
    OUTPUT ${KRANOLIT_SOUND_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KRANOLIT_SOUND_DIR}
    COMMAND $<TARGET_FILE:kranolit_soundgen> ${KRANOLIT_SOUND_TABLE} ${KRANOLIT_SOUND_DIR}
    DEPENDS kranolit_soundgen ${KRANOLIT_SOUND_TABLE}
    COMMENT "Generating the sounds"
    VERBATIM)
add_custom_target(kranolit_sounds DEPENDS ${KRANOLIT_SOUND_FILES})

# As for the pictures, the files' properties are set in the directory of
# the target that embeds them.
function(kranolit_add_sounds target)
    set_source_files_properties(${KRANOLIT_SOUND_FILES} PROPERTIES GENERATED TRUE)
    add_dependencies(${target} kranolit_sounds)
    qt_add_resources(${target} kranolit_sounds
        PREFIX /sounds
        BASE ${KRANOLIT_SOUND_DIR}
        FILES ${KRANOLIT_SOUND_FILES})
endfunction()
