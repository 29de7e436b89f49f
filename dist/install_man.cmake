# Run by the install: the man page, naming the data and documentation folders of this very
# install, whatever prefix it is given (cmake --install --prefix), compressed as Debian wants.
# Given: MAN_IN, MAN_OUT (the page, written in the build folder), PROJECT_VERSION, GZIP and
# the folders DATADIR, DOCDIR and MANDIR, each absolute or under the install's prefix.
foreach(dir DATADIR DOCDIR MANDIR)
  if(IS_ABSOLUTE "${${dir}}")
    set(full_${dir} "${${dir}}")
  else()
    set(full_${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(ZORBLETS_DATA_MAN "${full_DATADIR}")
set(ZORBLETS_DOC_MAN "${full_DOCDIR}")
configure_file("${MAN_IN}" "${MAN_OUT}" @ONLY)
# gzip -9n keeps no name or time stamp: the same sources give the same bytes.
execute_process(COMMAND "${GZIP}" -9nc "${MAN_OUT}" OUTPUT_FILE "${MAN_OUT}.gz" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot compress the man page: ${failed}")
endif()
# file(INSTALL) puts DESTDIR in front and lists the file in the install manifest.
file(INSTALL "${MAN_OUT}.gz" DESTINATION "${full_MANDIR}/man6"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
