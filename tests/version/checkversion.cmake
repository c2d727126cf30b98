# Checks that the latest entry of a Debian changelog and the latest release
# of an AppStream file name VERSION, the project's version.
#
#   cmake -DVERSION=1.0.0 -DCHANGELOG=debian/changelog -DMETAINFO=FILE.metainfo.xml.in -P checkversion.cmake

# The first line of a changelog is its latest entry: "waitform (1.0.0) unstable; ..."
# An epoch ("1:") and a Debian revision ("-1") are the packaging's own.
file(STRINGS ${CHANGELOG} entry LIMIT_COUNT 1)
if(NOT entry MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
    message(FATAL_ERROR "${CHANGELOG}: no version in its first line: ${entry}")
endif()
string(REGEX REPLACE "^[0-9]+:" "" changelog_version "${CMAKE_MATCH_1}")
string(REGEX REPLACE "-[^-]*$" "" changelog_version "${changelog_version}")

# AppStream lists its releases newest first.
file(READ ${METAINFO} metainfo)
if(NOT metainfo MATCHES "<release [^>]*version=\"([^\"]+)\"")
    message(FATAL_ERROR "${METAINFO}: no release")
endif()
set(metainfo_version ${CMAKE_MATCH_1})

set(failed FALSE)
foreach(source CHANGELOG METAINFO)
    string(TOLOWER ${source} name)
    if(NOT ${name}_version STREQUAL VERSION)
        message(SEND_ERROR "${${source}}: the latest release is ${${name}_version}, the project's version is ${VERSION}")
        set(failed TRUE)
    endif()
endforeach()
if(NOT failed)
    message(STATUS "version ${VERSION} in ${CHANGELOG} and ${METAINFO}")
endif()
