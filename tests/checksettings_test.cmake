# Runs res/checksettings.cmake on good and bad settings and fails unless it
# accepts exactly the good ones.  Run by CTest as
#   cmake -DCHECK_SCRIPT=.../res/checksettings.cmake -P checksettings_test.cmake

set(good_addresses
    "https://kranolit.pl/"
    "http://kranolit.pl"
    "https://www.example.com:8080/gra/index.html?wersja=1&jezyk=pl#zasady")
set(bad_addresses
    "ftp://kranolit.pl/"
    "file:///etc/passwd"
    "javascript:alert(1)"
    "mailto:kontakt@kranolit.pl"
    "kranolit.pl"
    "HTTPS//kranolit.pl"
    "https://"
    "https:/kranolit.pl"
    " https://kranolit.pl/"
    "https://kranolit.pl/ a"
    "https://kranolit.pl/\"a"
    "https://kranolit.pl/\\a")
set(good_copyrights "Copyright © 2026 Zespół Kranolit" "(c) Kranolit")
set(bad_copyrights "Copyright \"Kranolit\"" "Copyright \\ Kranolit" "Copyright\nKranolit")

set(failures 0)
function(check homepage copyright expect_ok)
    execute_process(
        COMMAND ${CMAKE_COMMAND} "-DKRANOLIT_HOMEPAGE=${homepage}" "-DKRANOLIT_COPYRIGHT=${copyright}"
                -P ${CHECK_SCRIPT}
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
    if(expect_ok AND NOT result EQUAL 0)
        message(SEND_ERROR "rejected good settings [${homepage}] [${copyright}]: ${error}")
    elseif(NOT expect_ok AND result EQUAL 0)
        message(SEND_ERROR "accepted bad settings [${homepage}] [${copyright}]")
    elseif(NOT expect_ok AND NOT error MATCHES "KRANOLIT_(HOMEPAGE|COPYRIGHT) must")
        message(SEND_ERROR "bad settings [${homepage}] [${copyright}] failed for another reason: ${error}")
    endif()
endfunction()

list(GET good_copyrights 0 copyright)
foreach(address IN LISTS good_addresses)
    check("${address}" "${copyright}" TRUE)
endforeach()
foreach(address IN LISTS bad_addresses)
    check("${address}" "${copyright}" FALSE)
endforeach()
list(GET good_addresses 0 address)
foreach(copyright IN LISTS good_copyrights)
    check("${address}" "${copyright}" TRUE)
endforeach()
foreach(copyright IN LISTS bad_copyrights)
    check("${address}" "${copyright}" FALSE)
endforeach()
