# Where Marvane's files go when installed (cmake --install, prefix /usr or /usr/local), the copies
# in the build tree that let build/marvane run as it is, and the Debian package made from the
# installed tree by CPack.

include(GNUInstallDirs)

set(MARVANE_APP_ID org.marvane.Marvane)
set(MARVANE_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/marvane)
set(MARVANE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/marvane)

# The program finds its language packs and its manual beside itself first (the build tree, a
# portable copy), then in the shared folder reached from its own folder by this path.
file(RELATIVE_PATH MARVANE_SHARE_FROM_BIN /${CMAKE_INSTALL_BINDIR} /${MARVANE_SHARE_DIR})
target_compile_definitions(marvane_platform PRIVATE
    MARVANE_SHARE_FROM_BIN="${MARVANE_SHARE_FROM_BIN}")

# The build tree: the packs and the manual beside the program, and the "portable" marker, so that
# a program run from its build tree keeps its settings there and never in the user's folder.
add_custom_target(marvane_resources ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/Languages
            ${PROJECT_BINARY_DIR}/Languages
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/help
            ${PROJECT_BINARY_DIR}/help
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/portable
    VERBATIM)
add_dependencies(marvane marvane_resources)

# Manual pages are installed compressed, without a time stamp in the gzip header, so that two
# builds of one source give the same package.
set(MARVANE_MAN_PAGE ${PROJECT_BINARY_DIR}/marvane.1.gz)
set(MARVANE_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${MARVANE_MAN_PAGE}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/data/marvane.1
            ${MARVANE_MAN_PAGE}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/marvane.1
    VERBATIM)
add_custom_command(OUTPUT ${MARVANE_CHANGELOG}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${PROJECT_SOURCE_DIR}/data/deb/changelog
            ${MARVANE_CHANGELOG}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/deb/changelog
    VERBATIM)
add_custom_target(marvane_compressed_docs ALL DEPENDS ${MARVANE_MAN_PAGE} ${MARVANE_CHANGELOG})

install(TARGETS marvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY Languages/ DESTINATION ${MARVANE_SHARE_DIR}/Languages)
install(DIRECTORY help/ DESTINATION ${MARVANE_SHARE_DIR}/help)
install(FILES data/${MARVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${MARVANE_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES data/${MARVANE_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES data/${MARVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MARVANE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/bash-completion/marvane
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES data/deb/copyright ${MARVANE_CHANGELOG} DESTINATION ${MARVANE_DOC_DIR})
# The manual is read from the program's shared folder; the documentation folder points there
# rather than holding a second copy.
file(RELATIVE_PATH MARVANE_MANUAL_FROM_DOC /${MARVANE_DOC_DIR} /${MARVANE_SHARE_DIR}/help)
file(CREATE_LINK ${MARVANE_MANUAL_FROM_DOC} ${PROJECT_BINARY_DIR}/manual-link SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/manual-link DESTINATION ${MARVANE_DOC_DIR}
    RENAME manual)

# The Debian package: dependencies from the shared libraries the program links, plus the fonts
# the stamp's font names resolve to (they are looked up by name at run time, so no library
# dependency brings them in).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Marvane developers <dev@marvane.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core, fonts-wqy-microhei")
# Opening the manual, folders and web pages goes through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "stamp the recording date and time into camcorder footage
Marvane finds out when each piece of camcorder footage was recorded (DV-AVI
from tape, AVCHD .MTS/.M2TS, .MOD/.TOD with their .moi files, MP4, MOV, ASF,
WMV) and either re-encodes every file into a chosen format (DVD, VCD, MP4,
M2TS, WEBM and others) with the date and time drawn into the picture as a
stamp that advances with the footage, or writes subtitle files with the
times.
.
It has a window for choosing the stamp's look and fixing wrong camera clocks,
and a command line (probe, embed, subtitles) for batches.")
include(CPack)
