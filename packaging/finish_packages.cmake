# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS), to finish them as
# Debian's own tools would:
# - the programs lose the compiler's .comment section, which no one needs at run time;
# - a debug-symbol package (.ddeb) gets its documentation folder as a link to its package's,
#   and its debug files mode 0644 (CPack leaves them executable);
# - md5sums are made again from the files as packed, named by their installed paths (CPack
#   names a .ddeb's debug files by their path in its staging folder, so that dpkg --verify
#   would never check them).
# Each package is unpacked and packed again by dpkg-deb, which takes every time from
# SOURCE_DATE_EPOCH as CPack does and sorts the files.
find_program(MG_DPKG_DEB dpkg-deb REQUIRED)
find_program(MG_OBJCOPY objcopy REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${MG_DPKG_DEB} --raw-extract ${package} ${tree} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot unpack ${package}")
  endif()
  file(STRINGS ${tree}/DEBIAN/control name REGEX "^Package: ")
  string(REGEX REPLACE "^Package: " "" name "${name}")
  if(package MATCHES "\\.ddeb$")
    string(REGEX REPLACE "-dbgsym$" "" main_package "${name}")
    # As Debian's debug packages have it: a link to the package's own documentation, which
    # the debug package depends on.
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${main_package} ${tree}/usr/share/doc/${name} SYMBOLIC)
    file(GLOB_RECURSE debug_files ${tree}/usr/lib/debug/*)
    foreach(debug_file IN LISTS debug_files)
      file(CHMOD ${debug_file} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endforeach()
  else()
    file(GLOB programs ${tree}/usr/bin/* ${tree}/usr/games/*)
    foreach(program IN LISTS programs)
      execute_process(COMMAND ${MG_OBJCOPY} --remove-section=.comment ${program} RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "cannot finish ${program}")
      endif()
    endforeach()
  endif()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/*)
  list(FILTER files EXCLUDE REGEX "^DEBIAN/")
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    if(NOT IS_SYMLINK ${tree}/${file})
      file(MD5 ${tree}/${file} sum)
      string(APPEND sums "${sum}  ${file}\n")
    endif()
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
  execute_process(COMMAND ${MG_DPKG_DEB} --root-owner-group -Zgzip --build ${tree} ${package}
                  OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot pack ${package} again")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
