# Placing the programs and the library in the shared layout, and the
# install rules.  Run after every folder is added.
if(TARGET orvel_shell)
  target_compile_definitions(orvel_shell PRIVATE
    ORVEL_REL_DATA_DIR="${ORVEL_REL_DATA_DIR}"
    ORVEL_REL_LIB_DIR="${ORVEL_REL_LIB_DIR}"
    ORVEL_INSTALLED_DATA_DIR="${CMAKE_INSTALL_PREFIX}/${ORVEL_INSTALL_DATADIR}"
    ORVEL_INSTALLED_LIB_DIR="${CMAKE_INSTALL_PREFIX}/${ORVEL_INSTALL_LIBDIR}"
    ORVEL_REL_CONF_DIR="${ORVEL_REL_CONF_DIR}"
    ORVEL_INSTALLED_CONF_DIR="${ORVEL_INSTALL_FULL_CONFDIR}")
endif()

# The installed programs carry no debug information unless asked (they are
# 15, 10 and 5 MB with it, under 1 MB without): cmake --install strips
# as --strip does.  -DORVEL_INSTALL_STRIP=OFF keeps it.
option(ORVEL_INSTALL_STRIP "Strip the programs and the library when installing" ON)
if(ORVEL_INSTALL_STRIP)
  install(CODE "if(NOT DEFINED CMAKE_INSTALL_DO_STRIP)\n  set(CMAKE_INSTALL_DO_STRIP 1)\nendif()")
endif()

foreach(program orvelvio quayadm)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVEL_BUILD_BIN_DIR})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET quaynet)
  set_target_properties(quaynet PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${ORVEL_BUILD_LIB_DIR})
  install(TARGETS quaynet LIBRARY DESTINATION ${ORVEL_INSTALL_LIBDIR})
endif()

install(FILES README.md LICENSE CHANGELOG.md DESTINATION ${ORVEL_INSTALL_DOCDIR})
# The README points into docs/, so the guides go beside it.
install(DIRECTORY docs DESTINATION ${ORVEL_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.md")
install(FILES man/orvelvio.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES man/quayadm.8 DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
# Sample settings files, the starting point of an installation.
install(FILES data/ORVELSYS.INI data/MAIL.INI DESTINATION ${ORVEL_INSTALL_DATADIR})
