# Build settings: every text that names the web site is made here from the one host-name setting.
set(CARDWICK_WEB_HOST "www.cardwick.example" CACHE STRING "Host name of the product web site")
set(CARDWICK_LICENSE_FILE "${CMAKE_SOURCE_DIR}/desktop/setup/resources/license.txt"
    CACHE FILEPATH "Licence agreement text, embedded as LIC 1007")
set(CARDWICK_ARCHIVE_FILE "${CMAKE_SOURCE_DIR}/desktop/setup/resources/cardwick_ostra.jar"
    CACHE FILEPATH "Phone application archive, embedded as SIS 1011")
# Off: the exe holds its four resources and no more. On: an application manifest too, for a release that
# wants Windows to run it as the user who started it, not as an installer to elevate.
option(CARDWICK_MANIFEST "Embed an application manifest (RT_MANIFEST 1): run as invoker, Vista to 11 supported" OFF)
if(CARDWICK_MANIFEST)
  set(CARDWICK_MANIFEST_FILE "${CMAKE_SOURCE_DIR}/desktop/setup/resources/cardwick_setup.manifest")
else()
  unset(CARDWICK_MANIFEST_FILE)
endif()
# On (the release preset): version information too, for Explorer, publisher rules and virus scanners.
option(CARDWICK_VERSION_INFO "Embed version information (VERSIONINFO 1): product, version, maker, copyright" OFF)

# Empty (the windows preset): the exe holds no icon. An icon file (the release preset: the product's own):
# its images become the exe's first icon group, which Explorer and AutoPlay show, and the main menu's icons
# on the taskbar and in Alt+Tab.
set(CARDWICK_ICON "" CACHE FILEPATH "Icon file (.ico) embedded as the exe's first icon group; empty: none")
# On (the release preset): the release as a CD image too, cardwick_ostra.iso, which AutoPlay starts.
option(CARDWICK_MEDIUM "Make cardwick_ostra.iso: ISO 9660 and Joliet, the exe and an autorun.inf" OFF)
set(CARDWICK_VOLUME_LABEL "CARDWICK_OSTRA" CACHE STRING "Volume label of cardwick_ostra.iso")

# The version text and the limits are the product's own: read from its headers, so that the checks below
# and the code can never hold different numbers.
function(cardwick_read_define out header name)
  file(STRINGS "${CMAKE_SOURCE_DIR}/${header}" line REGEX "^#define ${name} ")
  if(NOT line MATCHES "^#define ${name} (\"([^\"]*)\"|([0-9]+))$")
    message(FATAL_ERROR "${header}: needs exactly one #define ${name}, of a number or a plain string")
  endif()
  set(${out} "${CMAKE_MATCH_2}${CMAKE_MATCH_3}" PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${header}")
endfunction()
cardwick_read_define(CARDWICK_VERSION desktop/setup/setup.h CARDWICK_VERSION)
cardwick_read_define(CARDWICK_WEB_ADDRESS_MAX desktop/shell/webpage.h WEB_ADDRESS_MAX_LENGTH)
cardwick_read_define(CARDWICK_LICENSE_MAX desktop/setup/setup.h LICENSE_MAX_BYTES)

set(CARDWICK_DOC_URL "http://${CARDWICK_WEB_HOST}/onlinedoc.asp?version=${CARDWICK_VERSION}&edition=p900_ostra")
set(CARDWICK_SUPPORT_URL "http://${CARDWICK_WEB_HOST}/onlinesup.asp?version=${CARDWICK_VERSION}&edition=ostra")

if(NOT CARDWICK_WEB_HOST MATCHES "^[A-Za-z0-9.-]+$")
  message(FATAL_ERROR "CARDWICK_WEB_HOST '${CARDWICK_WEB_HOST}' is not a plain host name (letters, digits, dots, hyphens)")
endif()
foreach(url CARDWICK_DOC_URL CARDWICK_SUPPORT_URL)
  string(LENGTH "${${url}}" len)
  if(len GREATER CARDWICK_WEB_ADDRESS_MAX)
    message(FATAL_ERROR "CARDWICK_WEB_HOST is too long: ${url} would be ${len} characters, the launcher holds ${CARDWICK_WEB_ADDRESS_MAX}")
  endif()
endforeach()

# A text of the headers made of string literals and of other texts defined before it in the same header,
# as the compiler joins them ("Cardwick" " Ostra Edition").
function(cardwick_read_text out header name)
  file(STRINGS "${CMAKE_SOURCE_DIR}/${header}" lines REGEX "^#define [A-Z_]+ ")
  foreach(line ${lines})
    if(line MATCHES "^#define ([A-Z_]+) (.*)$")
      set(define ${CMAKE_MATCH_1})
      string(REGEX MATCHALL "\"[^\"]*\"|[A-Z_]+" parts "${CMAKE_MATCH_2}")
      set(text_${define} "")
      foreach(part ${parts})
        if(part MATCHES "^\"(.*)\"$")
          string(APPEND text_${define} "${CMAKE_MATCH_1}")
        else()
          string(APPEND text_${define} "${text_${part}}")
        endif()
      endforeach()
    endif()
  endforeach()
  if(NOT DEFINED text_${name} OR text_${name} STREQUAL "")
    message(FATAL_ERROR "${header}: no text #define ${name}")
  endif()
  set(${out} "${text_${name}}" PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${header}")
endfunction()

# The licence box takes one read of LICENSE_MAX_BYTES and shows text as it is: refuse a licence it cannot show whole.
function(cardwick_check_license path)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "CARDWICK_LICENSE_FILE: ${path} does not exist")
  endif()
  file(SIZE "${path}" size)
  if(size GREATER CARDWICK_LICENSE_MAX)
    message(FATAL_ERROR "CARDWICK_LICENSE_FILE: ${path} has ${size} bytes; the licence box shows at most ${CARDWICK_LICENSE_MAX}")
  endif()
  file(READ "${path}" hex HEX)
  string(REGEX REPLACE "(..)" "\\1;" bytes "${hex}")
  if(bytes MATCHES "(^|;)([89a-f].|00);")
    message(FATAL_ERROR "CARDWICK_LICENSE_FILE: ${path} is not 7-bit ASCII text (byte 0x${CMAKE_MATCH_2})")
  endif()
  string(REPLACE "0d;0a;" "" rest "${bytes}")
  if(rest MATCHES "(^|;)(0d|0a);")
    message(FATAL_ERROR "CARDWICK_LICENSE_FILE: ${path} has a line end other than CR LF")
  endif()
endfunction()
cardwick_check_license("${CARDWICK_LICENSE_FILE}")
if(NOT EXISTS "${CARDWICK_ARCHIVE_FILE}")
  message(FATAL_ERROR "CARDWICK_ARCHIVE_FILE: ${CARDWICK_ARCHIVE_FILE} does not exist")
endif()
# A 32-bit process maps the whole exe, archive included, into one stretch of its 2 GB of address space,
# before any DLL: at 1 GiB the other half stays free for the DLLs, heaps and stacks that Windows and the
# PC's own software put into every GUI process, wherever a version of Windows places them. A larger exe
# may build and never start.
set(CARDWICK_ARCHIVE_LIMIT 1073741824)
file(SIZE "${CARDWICK_ARCHIVE_FILE}" CARDWICK_ARCHIVE_SIZE)
if(CARDWICK_ARCHIVE_SIZE EQUAL 0)
  message(FATAL_ERROR "CARDWICK_ARCHIVE_FILE: ${CARDWICK_ARCHIVE_FILE} is empty")
elseif(CARDWICK_ARCHIVE_SIZE GREATER CARDWICK_ARCHIVE_LIMIT)
  message(FATAL_ERROR "CARDWICK_ARCHIVE_FILE: ${CARDWICK_ARCHIVE_FILE} has ${CARDWICK_ARCHIVE_SIZE} bytes; "
          "the launcher carries at most ${CARDWICK_ARCHIVE_LIMIT} (1 GiB), since a 32-bit process maps the whole exe into its 2 GB")
endif()
# Windows takes an icon file's directory for what it holds: an icon that it cannot read leaves the exe with
# the generic program icon and nothing says why. The taskbar and the title bars ask for 16 x 16, Explorer
# and Alt+Tab for 32 x 32: without both Windows shrinks or stretches another size.
function(cardwick_check_icon path)
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    message(FATAL_ERROR "CARDWICK_ICON: ${path} does not exist")
  endif()
  file(SIZE "${path}" size)
  file(READ "${path}" head LIMIT 6 HEX)
  if(NOT head MATCHES "^00000100([0-9a-f][0-9a-f])([0-9a-f][0-9a-f])$")
    message(FATAL_ERROR "CARDWICK_ICON: ${path} is not an icon file (.ico): it does not start as one")
  endif()
  math(EXPR count "0x${CMAKE_MATCH_2}${CMAKE_MATCH_1}")
  math(EXPR data_from "6 + 16 * ${count}")
  if(count EQUAL 0 OR data_from GREATER size)
    message(FATAL_ERROR "CARDWICK_ICON: ${path} is not an icon file (.ico): its directory of ${count} images does not fit in its ${size} bytes")
  endif()
  math(EXPR length "16 * ${count}")
  file(READ "${path}" directory OFFSET 6 LIMIT ${length} HEX)
  set(sizes "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    math(EXPR at "32 * ${i}")
    string(SUBSTRING "${directory}" ${at} 32 entry)
    string(SUBSTRING "${entry}" 0 2 width)
    string(SUBSTRING "${entry}" 2 2 height)
    string(SUBSTRING "${entry}" 16 8 bytes)
    string(SUBSTRING "${entry}" 24 8 offset)
    foreach(field width height bytes offset)  # little-endian
      string(REGEX REPLACE "^(..)(..)(..)(..)$" "\\4\\3\\2\\1" ${field} "${${field}}")
      math(EXPR ${field} "0x${${field}}")
    endforeach()
    foreach(side width height)  # 0 stands for 256
      if(${side} EQUAL 0)
        set(${side} 256)
      endif()
    endforeach()
    math(EXPR end "${offset} + ${bytes}")
    if(bytes EQUAL 0 OR offset LESS data_from OR end GREATER size)
      message(FATAL_ERROR "CARDWICK_ICON: ${path} is not an icon file (.ico): its ${width}x${height} image "
              "(${bytes} bytes at ${offset}) lies outside its ${size} bytes")
    endif()
    file(READ "${path}" magic OFFSET ${offset} LIMIT 4 HEX)
    if(NOT magic MATCHES "^(28000000|89504e47)$")  # a bitmap's header of 40 bytes, or PNG's signature
      message(FATAL_ERROR "CARDWICK_ICON: ${path} is not an icon file (.ico): its ${width}x${height} image is neither a bitmap nor a PNG")
    endif()
    list(APPEND sizes "${width}x${height}")
  endforeach()
  string(REPLACE ";" ", " listed "${sizes}")
  foreach(wanted 16x16 32x32)
    if(NOT wanted IN_LIST sizes)
      message(FATAL_ERROR "CARDWICK_ICON: ${path} has no ${wanted} image (it has ${listed}); Windows asks for 16x16 and 32x32")
    endif()
  endforeach()
endfunction()
if(CARDWICK_ICON)
  cardwick_check_icon("${CARDWICK_ICON}")
  set(CARDWICK_ICON_FILE "${CARDWICK_ICON}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CARDWICK_ICON}")
else()
  unset(CARDWICK_ICON_FILE)
endif()
# The disc's autorun.inf names the exe's first icon as the drive's: a disc of an exe without one would show
# the generic one.
if(CARDWICK_MEDIUM AND NOT CARDWICK_ICON)
  message(FATAL_ERROR "CARDWICK_MEDIUM needs CARDWICK_ICON: the disc's autorun.inf shows the exe's first icon")
endif()
# ISO 9660 takes 32 of these characters as a label, Joliet (which Windows shows) 16: both hold it whole.
string(LENGTH "${CARDWICK_VOLUME_LABEL}" label_length)
if(NOT CARDWICK_VOLUME_LABEL MATCHES "^[A-Z0-9_]+$" OR label_length GREATER 16)
  message(FATAL_ERROR "CARDWICK_VOLUME_LABEL '${CARDWICK_VOLUME_LABEL}' is not a disc label: 1 to 16 of A-Z, 0-9 and _")
endif()
cardwick_read_text(CARDWICK_PRODUCT_NAME desktop/setup/setup.h CARDWICK_PRODUCT_NAME)

# From this archive size up, the exe's layout starts .rsrc's data, the archive's section, at a file offset
# that is a multiple of 4096 (cmake/cardwick_setup.ld; up to 4,095 bytes of zeroes before it). Wine maps
# such a section from the file and reads any other whole before the first window, about 0.6 ms for each
# MiB of archive. At 1 MiB that read is 0.4% of the sample's first window and the most padding 0.4% of the
# file: below, the padding costs a larger share of the file than the read costs of the time (2% of the
# file for 0.1 ms at the sample's size), and Windows, which maps an image page by page whatever its
# layout, gains nothing from it; above, the read grows with the archive and the padding does not.
set(CARDWICK_RSRC_PAGE_FROM 1048576)
# An edit of either file configures again: the licence is checked anew, and the host tests expect its size.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CARDWICK_LICENSE_FILE}" "${CARDWICK_ARCHIVE_FILE}")
file(SIZE "${CARDWICK_LICENSE_FILE}" CARDWICK_LICENSE_SIZE)

configure_file(${CMAKE_SOURCE_DIR}/cmake/buildcfg.h.in ${CMAKE_BINARY_DIR}/generated/buildcfg.h @ONLY)

# What the tests expect follows these settings: they read it from here rather than hold the defaults.
function(cardwick_json_string out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()
cardwick_json_string(json_license "${CARDWICK_LICENSE_FILE}")
cardwick_json_string(json_archive "${CARDWICK_ARCHIVE_FILE}")
cardwick_json_string(json_host "${CARDWICK_WEB_HOST}")
cardwick_json_string(json_doc_url "${CARDWICK_DOC_URL}")
cardwick_json_string(json_support_url "${CARDWICK_SUPPORT_URL}")
set(json_manifest false)
if(CARDWICK_MANIFEST)
  set(json_manifest true)
endif()
set(json_icon null)
if(CARDWICK_ICON)
  cardwick_json_string(json_icon "${CARDWICK_ICON}")
endif()
set(json_medium false)
if(CARDWICK_MEDIUM)
  set(json_medium true)
endif()
cardwick_json_string(json_volume_label "${CARDWICK_VOLUME_LABEL}")
cardwick_json_string(json_product_name "${CARDWICK_PRODUCT_NAME}")
set(json_version_info false)
if(CARDWICK_VERSION_INFO)
  set(json_version_info true)
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/settings.json CONTENT [[{
  "license_file": @json_license@,
  "archive_file": @json_archive@,
  "web_host": @json_host@,
  "doc_url": @json_doc_url@,
  "support_url": @json_support_url@,
  "manifest": @json_manifest@,
  "version_info": @json_version_info@,
  "icon_file": @json_icon@,
  "medium": @json_medium@,
  "volume_label": @json_volume_label@,
  "product_name": @json_product_name@
}
]] @ONLY)
