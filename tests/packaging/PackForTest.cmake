# cmake -DCPACK=... -DCONFIG=.../CPackConfig.cmake -DOUT=DIR -P PackForTest.cmake
# Packs the build's two Debian packages afresh into DIR for the package tests:
# as the release packages are made, less what only costs time here (no
# dependency scan of the sanitizer builds' large programs, no stripping, the
# fastest compression).
file(REMOVE_RECURSE "${OUT}")
execute_process(
  COMMAND "${CPACK}" --config "${CONFIG}" -B "${OUT}"
          -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF -D CPACK_STRIP_FILES=OFF -D CPACK_DEBIAN_COMPRESSION_TYPE=zstd
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result})")
endif()
file(REMOVE_RECURSE "${OUT}/_CPack_Packages")
