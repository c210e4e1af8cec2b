# Installation layout and the Debian packages (CPack), included from the top
# CMakeLists.txt after the targets are defined.
#
#   zoot-ramble        the demo: /usr/games/zoot-ramble starts the binary
#                      (/usr/lib/games/zoot-ramble/zoot) in its data folder
#                      /usr/share/games/zoot-ramble, since the demo reads data/
#                      below its working directory; man page, desktop entry,
#                      icons, copyright and changelog
#   zoot-ramble-tools  the content tools in /usr/bin, with man pages made from
#                      their --help by help2man
#
# `cpack -G DEB` in the build folder writes zoot-ramble_VERSION_amd64.deb and
# zoot-ramble-tools_VERSION_amd64.deb; scripts/package makes the whole release.

set(ZOOT_PKG ${CMAKE_CURRENT_LIST_DIR})
set(ZOOT_PKG_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${ZOOT_PKG_OUT})

# Installed programs lose their symbols and the compiler's notes, as Debian's
# dh_strip does (CPack's own stripping keeps the .comment section).
function(zoot_install_program target dir component)
  install(TARGETS ${target} RUNTIME DESTINATION ${dir} COMPONENT ${component})
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --strip-unneeded --remove-section=.comment
    --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}/$<TARGET_FILE_NAME:${target}>\"
    COMMAND_ERROR_IS_FATAL ANY)" COMPONENT ${component})
endfunction()

# The demo component.
zoot_install_program(zoot lib/games/zoot-ramble demo)
install(PROGRAMS ${ZOOT_PKG}/zoot-ramble.sh DESTINATION games RENAME zoot-ramble COMPONENT demo)
file(GLOB ZOOT_DATA_FILES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/data/*.cgm ${CMAKE_SOURCE_DIR}/data/*.txt
  ${CMAKE_SOURCE_DIR}/data/fontti.raw ${CMAKE_SOURCE_DIR}/data/bigtune.mod)
install(FILES ${ZOOT_DATA_FILES} DESTINATION share/games/zoot-ramble/data COMPONENT demo)
install(FILES ${ZOOT_PKG}/zoot-ramble.desktop DESTINATION share/applications COMPONENT demo)
foreach(size 48 256)
  install(FILES ${ZOOT_PKG}/icons/zoot-ramble-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME zoot-ramble.png COMPONENT demo)
endforeach()

# Compressed documentation, as Debian ships it: gzip -9n (no name, no time).
configure_file(${ZOOT_PKG}/zoot-ramble.6.in ${ZOOT_PKG_OUT}/zoot-ramble.6 @ONLY)
configure_file(${ZOOT_PKG}/changelog.in ${ZOOT_PKG_OUT}/changelog @ONLY)
set(ZOOT_DOCS ${ZOOT_PKG_OUT}/zoot-ramble.6.gz ${ZOOT_PKG_OUT}/changelog.gz)
foreach(doc zoot-ramble.6 changelog)
  add_custom_command(OUTPUT ${ZOOT_PKG_OUT}/${doc}.gz
    COMMAND gzip -9n -c ${ZOOT_PKG_OUT}/${doc} > ${ZOOT_PKG_OUT}/${doc}.gz
    DEPENDS ${ZOOT_PKG_OUT}/${doc} VERBATIM)
endforeach()
install(FILES ${ZOOT_PKG_OUT}/zoot-ramble.6.gz DESTINATION share/man/man6 COMPONENT demo)
install(FILES ${ZOOT_PKG}/copyright ${ZOOT_PKG_OUT}/changelog.gz DESTINATION share/doc/zoot-ramble COMPONENT demo)

# The tools component: each tool with its man page.
set(ZOOT_PKG_TOOLS
  "mod2wav|render a MOD module into a WAV file as the demo plays it"
  "modtrace|print a MOD module's player state tick by tick"
  "cgm2png|render a CGM picture into a PNG as the demo draws it"
  "draw2png|render a line drawing and its build-up into PNGs as the demo draws it"
  "zoot-capture|record the demo offline as frames, sound, video or a contact sheet"
  "svg2cgm|convert SVG art into the demo's CGM pictures"
  "svg2draw|convert SVG art into the demo's line drawings"
  "ttf2font|rasterise a TrueType font into the demo's bitmap font"
  "songc|compile a text score into a multi-channel MOD module"
  "contactsheet|draw the demo's pictures, line drawings and font on one sheet")
if(ZOOT_TOOLS)
  find_program(HELP2MAN help2man)
  foreach(entry ${ZOOT_PKG_TOOLS})
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 tool)
    list(GET entry 1 what)
    zoot_install_program(${tool} bin tools)
    if(HELP2MAN)
      add_custom_command(OUTPUT ${ZOOT_PKG_OUT}/${tool}.1.gz
        COMMAND ${ZOOT_PKG}/tool-manpage $<TARGET_FILE:${tool}> "${what}"
                ${ZOOT_PKG_OUT}/${tool}.1.gz
        DEPENDS ${tool} ${ZOOT_PKG}/tool-manpage VERBATIM)
      list(APPEND ZOOT_DOCS ${ZOOT_PKG_OUT}/${tool}.1.gz)
      install(FILES ${ZOOT_PKG_OUT}/${tool}.1.gz DESTINATION share/man/man1 COMPONENT tools)
    endif()
  endforeach()
  install(FILES ${ZOOT_PKG}/copyright ${ZOOT_PKG_OUT}/changelog.gz
          DESTINATION share/doc/zoot-ramble-tools COMPONENT tools)
endif()
add_custom_target(zoot-docs ALL DEPENDS ${ZOOT_DOCS})

# CPack: one Debian package per component.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zoot-ramble)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zoot Ramble developers")
set(CPACK_PACKAGE_CONTACT "Zoot Ramble developers <maintainers@users.noreply.c-seed-f7fba9e4.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_COMPONENTS_ALL demo)
if(ZOOT_TOOLS)
  list(APPEND CPACK_COMPONENTS_ALL tools)
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_DEMO_PACKAGE_NAME zoot-ramble)
set(CPACK_DEBIAN_DEMO_PACKAGE_SECTION games)
set(CPACK_COMPONENT_DEMO_DESCRIPTION "self-running audiovisual demo
Zoot Ramble plays ten scenes in step with its own eight-channel MOD
soundtrack: filled vector pictures, rotating star layers, rings, a
kaleidoscope, a mosaic, line drawings that build up stroke by stroke and
animated bitmap texts, drawn into a 320x200 chunky buffer and shown in a
320x240 window through SDL 1.2, with its own pattern player and mixer.
.
It needs no input and ends by itself after about three and a half minutes;
releasing a key ends it early. It also runs headless with SDL's dummy
drivers.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME zoot-ramble-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SUGGESTS "ffmpeg, zoot-ramble")
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION "content tools of the Zoot Ramble demo
The tools that make and check the demo's pictures, line drawings, font and
music, each running the demo's own code:
 - svg2cgm, svg2draw: SVG art into CGM pictures and line drawings;
 - ttf2font: a TrueType font into the three-frame bitmap font;
 - songc: a text score into a multi-channel MOD module;
 - cgm2png, draw2png, contactsheet: pictures and drawings rendered as the
   demo draws them, alone or in a scene's frame;
 - mod2wav, modtrace: a module rendered to WAV or traced tick by tick;
 - zoot-capture: the demo recorded offline as PNG frames, WAV, video (with
   ffmpeg) or a contact sheet.")

include(CPack)
