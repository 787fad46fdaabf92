find_path(BOOTSTRAP_ICONS_DIR bell.svg PATHS /usr/share /usr/local/share PATH_SUFFIXES bootstrap-icons/svg REQUIRED
    DOC "The folder that holds the SVG files of Bootstrap Icons")

# Compiles into a target, under :/icons, every installed icon whose file a source names.
function(corvantine_icons target source)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    file(READ "${source}" text)
    string(REGEX MATCHALL "[a-z0-9-]+\\.svg" files "${text}")
    list(TRANSFORM files PREPEND "${BOOTSTRAP_ICONS_DIR}/")
    qt_add_resources(${target} icons PREFIX /icons BASE "${BOOTSTRAP_ICONS_DIR}" FILES ${files})
endfunction()
