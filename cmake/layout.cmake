# One layout for the build tree and the installed tree: bin/ for the
# programs, lib/orvel/ for the dispatcher library, share/orvel/ for the
# help file and default data.  The client finds its data and library
# relative to its own directory (shell/startup/install_dirs.h), so a build runs
# and an installed tree can be moved without any environment variable.
include(GNUInstallDirs)
set(ORVEL_INSTALL_LIBDIR lib/orvel)
set(ORVEL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/orvel)
set(ORVEL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/orvel)

set(ORVEL_BUILD_BIN_DIR ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
set(ORVEL_BUILD_LIB_DIR ${PROJECT_BINARY_DIR}/${ORVEL_INSTALL_LIBDIR})
# Build outputs that the client looks for (ORVELVIO.HLP) go here.
set(ORVEL_BUILD_DATA_DIR ${PROJECT_BINARY_DIR}/${ORVEL_INSTALL_DATADIR})
file(MAKE_DIRECTORY ${ORVEL_BUILD_DATA_DIR})

file(RELATIVE_PATH ORVEL_REL_DATA_DIR /${CMAKE_INSTALL_BINDIR} /${ORVEL_INSTALL_DATADIR})
file(RELATIVE_PATH ORVEL_REL_LIB_DIR /${CMAKE_INSTALL_BINDIR} /${ORVEL_INSTALL_LIBDIR})
# The installation's ORVELSYS.INI: <prefix>/etc/orvel (/etc/orvel for the
# prefix /usr); the client also looks in etc/orvel beside its own tree.
set(ORVEL_INSTALL_FULL_CONFDIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/orvel)
file(RELATIVE_PATH ORVEL_REL_CONF_DIR /${CMAKE_INSTALL_BINDIR} /etc/orvel)
