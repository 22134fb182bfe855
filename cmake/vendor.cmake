# The vendor's own values, fixed at build time. Everything that shows or opens
# them (title, chat URL, version Comments, QR code) derives from these four, so
# they cannot disagree. The defaults are placeholders on reserved example hosts.
set(QINGWU_VENDOR_QQ "800000000" CACHE STRING "Vendor QQ number (decimal digits)")
set(QINGWU_VENDOR_SITE_URL "https://www.example.com" CACHE STRING
    "Vendor site URL: https scheme and host, no path, no trailing slash")
set(QINGWU_VENDOR_MEDIA_URL "http://media.example.com/" CACHE STRING
    "Vendor media URL: http scheme, host and the path /")
set(QINGWU_VENDOR_WECHAT_LINK "https://u.wechat.example.com/r/qingwu-vendor" CACHE STRING
    "Vendor WeChat contact link that the QR code encodes (44 bytes)")

if(NOT QINGWU_VENDOR_QQ MATCHES "^[0-9]+$")
  message(FATAL_ERROR "QINGWU_VENDOR_QQ must be decimal digits")
endif()
if(NOT QINGWU_VENDOR_SITE_URL MATCHES "^https://([A-Za-z0-9.-]+)$")
  message(FATAL_ERROR "QINGWU_VENDOR_SITE_URL must be https://host with no path")
endif()
set(QINGWU_VENDOR_SITE_HOST "${CMAKE_MATCH_1}")
if(NOT QINGWU_VENDOR_MEDIA_URL MATCHES "^http://[A-Za-z0-9.-]+/$")
  message(FATAL_ERROR "QINGWU_VENDOR_MEDIA_URL must be http://host/")
endif()
if(NOT QINGWU_VENDOR_WECHAT_LINK MATCHES "^https://[!-~]+$" OR QINGWU_VENDOR_WECHAT_LINK MATCHES "[\"\\]")
  # Quotes and backslashes would change the C++ and resource texts it is written into.
  message(FATAL_ERROR "QINGWU_VENDOR_WECHAT_LINK must be an https link without quotes or backslashes")
endif()
string(LENGTH "${QINGWU_VENDOR_WECHAT_LINK}" _wechat_len)
if(NOT _wechat_len EQUAL 44)
  message(FATAL_ERROR "QINGWU_VENDOR_WECHAT_LINK must be 44 bytes (the QR code layout is sized for it)")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/vendor_config.h.in
               ${CMAKE_BINARY_DIR}/generated/vendor_config.h @ONLY)
