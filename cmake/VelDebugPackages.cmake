# Run by CPack after it made the packages (CPACK_POST_BUILD_SCRIPTS): puts the -dbgsym .ddeb
# packages in the shape Debian gives them. CPack 3.25 lists their files in md5sums by the path
# of its staging folder, and they have no documentation folder; each is unpacked, its md5sums
# written again from its files, given usr/share/doc/<package>-dbgsym as a link to the folder of
# the package it belongs to (copyright and changelog, as dh_strip does), and packed again.
foreach(package ${CPACK_PACKAGE_FILES})
    if(NOT package MATCHES "-dbgsym_[^/]*\\.ddeb$")
        continue()
    endif()
    get_filename_component(name ${package} NAME)
    string(REGEX REPLACE "-dbgsym_.*" "" owner "${name}")
    set(tree ${CPACK_TOPLEVEL_DIRECTORY}/repack-${owner}-dbgsym)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb -R ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${owner} ${tree}/usr/share/doc/${owner}-dbgsym SYMBOLIC)
    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/usr/*)
    set(sums "")
    foreach(file ${files})
        if(NOT IS_SYMLINK ${tree}/${file})
            file(MD5 ${tree}/${file} sum)
            string(APPEND sums "${sum}  ${file}\n")
        endif()
    endforeach()
    file(WRITE ${tree}/DEBIAN/md5sums "${sums}")
    execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${tree} ${package}
                    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
