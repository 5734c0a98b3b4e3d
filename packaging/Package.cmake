# The Debian package: cpack -G DEB in the build folder, or scripts/package.sh.
# It installs below /usr; the run-time dependencies are what dpkg-shlibdeps
# finds for the two programs (the web engine's helper process with its
# library), plus what they load without linking it. The desktop, MIME and
# icon caches are refreshed by the dpkg triggers of the packages that own
# them, so it has no maintainer scripts.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pagewright)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_CONTACT "Velmora Pagewright maintainers <pagewright@velmora.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML source editor with a Russian user interface")
set(CPACK_PACKAGE_DESCRIPTION "Velmora Pagewright 2006 edits the source of HTML pages (and PHP, Perl,
XML and CSS files) in a syntax-colouring editor, writes markup through
one-click tags, wizards, templates and a script collection, checks a page
with its HTML checker and lists the problems, and previews the page in an
embedded browser or the external one. Its user interface is Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Russian translations are loaded at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
if(PW_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PW_HOMEPAGE}")
endif()
# Wayland sessions without X11 need Qt's Wayland platform; pages open in the
# external browser through xdg-open; the spelling marks need a dictionary.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils, fonts-liberation, shared-mime-info, desktop-file-utils, hunspell-ru, hunspell-en-us")
set(CPACK_PW_SOURCE_DATE_EPOCH ${PW_RELEASE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackOptions.cmake)
include(CPack)
