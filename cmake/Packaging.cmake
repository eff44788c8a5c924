# The shipped data and the Debian package (scripts/package builds it).
include(GNUInstallDirs)
# What a new operator's workstation starts from (see core/app/UserWorkstation).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/workstation DESTINATION ${CMAKE_INSTALL_DATADIR}/tessaly
  PATTERN "extended.properties" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/data/URLManager.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/tessaly)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaly)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tessaly <tessaly@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Registration Authority workstation: dossiers, certificate requests, signing and printing")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the executables link, as dpkg-shlibdeps reads them; then what
# the program starts or loads at run time without linking it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, opensc, p11-kit, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "softhsm2")
include(CPack)
