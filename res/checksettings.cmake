# Checks the settings of the build that end up in buildsettings.h.
#
# settings.cmake includes this file while configuring; the tests also run it
# on its own:
#   cmake -DKRANOLIT_HOMEPAGE=... -DKRANOLIT_COPYRIGHT=... -P res/checksettings.cmake
#
# Both values become C++ string literals, so neither may hold a quote, a
# backslash or a line break.  The address is opened by the About box and
# must be a plain http:// or https:// address with something after the
# scheme.

if(NOT KRANOLIT_HOMEPAGE MATCHES "^https?://[^\\\\ \t\r\n\"'<>]+$")
    message(FATAL_ERROR
        "KRANOLIT_HOMEPAGE must be an http:// or https:// address, got '${KRANOLIT_HOMEPAGE}'")
endif()

if(KRANOLIT_COPYRIGHT MATCHES "[\"\\\\\r\n]")
    message(FATAL_ERROR
        "KRANOLIT_COPYRIGHT must not contain quotes, backslashes or line breaks")
endif()
