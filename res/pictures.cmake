# Builds the picture generator, runs it, and embeds its output as Qt resources.
#
# Every picture of the game is a device-independent bitmap (a 40-byte info
# header followed by bottom-up 24-bit rows) stored under :/pictures/NAME.
# The program icon is stored as PNG files under :/icons/.

set(KRANOLIT_PICTURE_NAMES
    ELEMENT_EMPTY ELEMENT_BLOCK
    ELEMENT_TOP_LEFT ELEMENT_TOP_RIGHT ELEMENT_TOP_BOTTOM
    ELEMENT_LEFT_RIGHT ELEMENT_LEFT_BOTTOM ELEMENT_RIGHT_BOTTOM ELEMENT_CROSS
    START_LEFT START_TOP START_RIGHT START_BOTTOM
    END_LEFT END_TOP END_RIGHT END_BOTTOM
    WATER_ELEMENT_TOP_LEFT WATER_ELEMENT_TOP_RIGHT WATER_ELEMENT_TOP_BOTTOM
    WATER_ELEMENT_LEFT_RIGHT WATER_ELEMENT_LEFT_BOTTOM WATER_ELEMENT_RIGHT_BOTTOM
    WATER_ELEMENT_CROSS
    WATER_START_LEFT WATER_START_TOP WATER_START_RIGHT WATER_START_BOTTOM
    WATER_END_LEFT WATER_END_TOP WATER_END_RIGHT WATER_END_BOTTOM
    ZENDRIK)
set(KRANOLIT_ICON_SIZES 16 32 48 64 128 256)

set(KRANOLIT_PICTURE_DIR ${CMAKE_BINARY_DIR}/pictures)

file(GLOB KRANOLIT_PICGEN_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/res/picgen/*.cpp ${CMAKE_SOURCE_DIR}/res/picgen/*.h)
add_executable(kranolit_picgen ${KRANOLIT_PICGEN_SOURCES})
target_link_libraries(kranolit_picgen PRIVATE Qt6::Gui Qt6::Svg)

set(KRANOLIT_PICTURE_FILES)
foreach(name IN LISTS KRANOLIT_PICTURE_NAMES)
    list(APPEND KRANOLIT_PICTURE_FILES ${KRANOLIT_PICTURE_DIR}/${name}.dib)
endforeach()
set(KRANOLIT_ICON_FILES)
foreach(size IN LISTS KRANOLIT_ICON_SIZES)
    list(APPEND KRANOLIT_ICON_FILES ${KRANOLIT_PICTURE_DIR}/icons/kranolit-${size}.png)
endforeach()
list(APPEND KRANOLIT_ICON_FILES ${KRANOLIT_PICTURE_DIR}/icons/kranolit.svg)
set_source_files_properties(${KRANOLIT_ICON_FILES} PROPERTIES GENERATED TRUE)

add_custom_command(
    OUTPUT ${KRANOLIT_PICTURE_FILES} ${KRANOLIT_ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:kranolit_picgen> ${KRANOLIT_PICTURE_DIR}
    DEPENDS kranolit_picgen
    COMMENT "Drawing the pictures"
    VERBATIM)
add_custom_target(kranolit_pictures DEPENDS ${KRANOLIT_PICTURE_FILES} ${KRANOLIT_ICON_FILES})

# Source file properties belong to the directory that sets them, so they
# are set here, in the directory of the target that embeds the pictures.
function(kranolit_add_pictures target)
    foreach(name IN LISTS KRANOLIT_PICTURE_NAMES)
        set_source_files_properties(${KRANOLIT_PICTURE_DIR}/${name}.dib PROPERTIES
            GENERATED TRUE QT_RESOURCE_ALIAS ${name})
    endforeach()
    set_source_files_properties(${KRANOLIT_ICON_FILES} PROPERTIES GENERATED TRUE)
    add_dependencies(${target} kranolit_pictures)
    qt_add_resources(${target} kranolit_pictures
        PREFIX /pictures
        BASE ${KRANOLIT_PICTURE_DIR}
        FILES ${KRANOLIT_PICTURE_FILES})
    qt_add_resources(${target} kranolit_icons
        PREFIX /icons
        BASE ${KRANOLIT_PICTURE_DIR}/icons
        FILES ${KRANOLIT_ICON_FILES})
endfunction()
