# What an installed Zandrel brings besides the programs and the demo data:
# the icon (drawn by zandrel-tool at build time, like the demo data), the
# desktop entry and AppStream metadata, the man pages, the bash completion,
# the licence and changelog; and the Debian package CPack makes of it all
# (scripts/package).
set(ZANDREL_APP_ID io.github.zandrel.Zandrel)

# Icons for the hicolor theme, one PNG per size.
set(ZANDREL_ICON_SIZES 48 64 128 256)
set(icon_files)
foreach(size ${ZANDREL_ICON_SIZES})
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${ZANDREL_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND zandrel-tool icon ${size} ${icon}
    DEPENDS zandrel-tool
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Man pages and the changelog, compressed as Debian wants them (gzip -9,
# no name or time stamp, so that two builds give the same bytes).
find_program(ZANDREL_GZIP gzip REQUIRED)
set(gzipped_files)
function(zandrel_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND ${ZANDREL_GZIP} -9 -n -c ${source} > ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${output}")
  set(gzipped_files ${gzipped_files} ${output} PARENT_SCOPE)
endfunction()
set(man_dir ${CMAKE_SOURCE_DIR}/packaging/man)
zandrel_gzip(${man_dir}/zandrel.6 ${CMAKE_BINARY_DIR}/man/zandrel.6.gz)
zandrel_gzip(${man_dir}/zandrel-tool.1 ${CMAKE_BINARY_DIR}/man/zandrel-tool.1.gz)
zandrel_gzip(${CMAKE_SOURCE_DIR}/packaging/debian/changelog ${CMAKE_BINARY_DIR}/man/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
add_custom_target(package_files ALL DEPENDS ${icon_files} ${gzipped_files})

install(FILES ${CMAKE_BINARY_DIR}/man/zandrel.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/man/zandrel-tool.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/${ZANDREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${ZANDREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The documentation folder is named after the package, as Debian wants it.
install(FILES README.md packaging/debian/copyright ${CMAKE_BINARY_DIR}/man/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zandrel)

# Bash completion: where bash-completion says it loads completions from,
# taken relative to this install's prefix; else its usual place there
# (bash-completion also looks in share/ beside a command's bin/ folder).
set(ZANDREL_COMPLETIONS_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
execute_process(
  COMMAND ${PKG_CONFIG_EXECUTABLE} --define-variable=prefix=${CMAKE_INSTALL_PREFIX}
          --variable=completionsdir bash-completion
  OUTPUT_VARIABLE completions OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
string(FIND "${completions}" "${CMAKE_INSTALL_PREFIX}/" at)
if(status EQUAL 0 AND at EQUAL 0)
  string(LENGTH "${CMAKE_INSTALL_PREFIX}/" length)
  string(SUBSTRING "${completions}" ${length} -1 ZANDREL_COMPLETIONS_DIR)
endif()
install(FILES packaging/bash-completion/zandrel DESTINATION ${ZANDREL_COMPLETIONS_DIR})
install(FILES packaging/bash-completion/zandrel DESTINATION ${ZANDREL_COMPLETIONS_DIR} RENAME zandrel-tool)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zandrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zandrel developers")
set(CPACK_PACKAGE_CONTACT "The Zandrel developers <zandrel@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D viewer for the levels of a sector-based game")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Zandrel reads the group and voice archives of a 1990s sector-based
first-person game unchanged (maps, tile art, palettes, films, MIDI music,
sounds), turns each map into textured, shaded polygons and lets you fly
freely through it with the mouse. The game's front end comes with it:
intro film, title picture, menus, status bar, scene statistics and a text
console. Three renderers draw the scene: OpenGL, a Direct3D-style device
layer over OpenGL 3.3, and a software rasteriser.
.
An original demo world of seven levels (art, films, sounds and music)
is included, so the program runs without any game data. zandrel-tool
lists, unpacks and converts archive entries and draws stills of levels
and menus.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/zandrel/zandrel)
# Library dependencies from the binaries themselves (dpkg-shlibdeps), and
# the one library that is opened at run time instead of linked: libGL.so.1,
# which SDL and libepoxy load for the window's GL context. The music wants a
# General MIDI sound font, the archive dialog one of the dialog programs
# (else it asks on the terminal).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont | fluid-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zenity | kdialog")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Directories and files owned by root, whoever builds the package.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
