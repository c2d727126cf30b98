# The AppStream file, made from its template with the addresses that a
# distributor gives: where the pictures of docs/images/ are published, and
# the project's home page. Neither has a default. A software centre fetches
# every screenshot and drops what it cannot reach, and shows the home page
# as a link, so an address that goes nowhere is worse than none: an address
# left empty leaves its element out of the file altogether.
#
# The template carries each optional element as a placeholder at the end of
# the line before it, so that an element left out leaves no blank line.
set(WAITFORM_METAINFO_TEMPLATES ${CMAKE_CURRENT_LIST_DIR})

# Writes the AppStream file to OUTPUT with the given screenshots' folder and
# home page, either of which may be empty.
function(waitform_configure_metainfo output screenshots_url homepage_url)
    set(metainfo_template ${WAITFORM_METAINFO_TEMPLATES}/${WAITFORM_APP_ID}.metainfo.xml.in)
    set(screenshots_template ${WAITFORM_METAINFO_TEMPLATES}/${WAITFORM_APP_ID}.screenshots.xml.in)
    # configure_file follows its own template; the screenshots' block is
    # read here, so the build is configured again when it changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${screenshots_template})

    set(WAITFORM_METAINFO_HOMEPAGE "")
    if(NOT homepage_url STREQUAL "")
        set(WAITFORM_METAINFO_HOMEPAGE "\n  <url type=\"homepage\">${homepage_url}</url>")
    endif()
    set(WAITFORM_METAINFO_SCREENSHOTS "")
    if(NOT screenshots_url STREQUAL "")
        # The pictures' names follow the folder with a slash of their own.
        string(REGEX REPLACE "/+$" "" WAITFORM_METAINFO_SCREENSHOTS_URL "${screenshots_url}")
        file(READ ${screenshots_template} screenshots)
        string(CONFIGURE "${screenshots}" screenshots @ONLY)
        string(STRIP "${screenshots}" screenshots)
        set(WAITFORM_METAINFO_SCREENSHOTS "\n  ${screenshots}")
    endif()
    configure_file(${metainfo_template} ${output} @ONLY)
endfunction()
