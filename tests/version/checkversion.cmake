# Checks that the latest entry of a Debian changelog and the latest release
# of an AppStream file name VERSION, the project's version, and the same
# day: the manual page takes its date from that release.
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

# The entry's date is on its trailer line: " -- Name <address>  Wed, 16 Dec 2026 02:00:00 +0000".
file(STRINGS ${CHANGELOG} trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    message(FATAL_ERROR "${CHANGELOG}: no date in the latest entry's trailer: ${trailer}")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" month "${month}")
string(REGEX REPLACE "^([0-9])$" "0\\1" day "${day}")
set(changelog_date "${year}-${month}-${day}")

# AppStream lists its releases newest first.
file(READ ${METAINFO} metainfo)
if(NOT metainfo MATCHES "<release( [^>]*)>")
    message(FATAL_ERROR "${METAINFO}: no release")
endif()
set(release "${CMAKE_MATCH_1}")
if(NOT release MATCHES " version=\"([^\"]+)\"")
    message(FATAL_ERROR "${METAINFO}: the latest release has no version")
endif()
set(metainfo_version ${CMAKE_MATCH_1})
if(NOT release MATCHES " date=\"([^\"]+)\"")
    message(FATAL_ERROR "${METAINFO}: the latest release has no date")
endif()
set(metainfo_date ${CMAKE_MATCH_1})

set(failed FALSE)
foreach(source CHANGELOG METAINFO)
    string(TOLOWER ${source} name)
    if(NOT ${name}_version STREQUAL VERSION)
        message(SEND_ERROR "${${source}}: the latest release is ${${name}_version}, the project's version is ${VERSION}")
        set(failed TRUE)
    endif()
endforeach()
if(NOT metainfo_date STREQUAL changelog_date)
    message(SEND_ERROR "${METAINFO}: the latest release is dated ${metainfo_date}, "
                       "the latest entry of ${CHANGELOG} ${changelog_date}")
    set(failed TRUE)
endif()
if(NOT failed)
    message(STATUS "version ${VERSION} of ${metainfo_date} in ${CHANGELOG} and ${METAINFO}")
endif()
