# Per-generator names: the zip and the installer beside each other.
if(CPACK_GENERATOR STREQUAL "NSIS")
  set(CPACK_PACKAGE_FILE_NAME game-windows-setup)
endif()
