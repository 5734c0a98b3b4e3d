# Fills the desktop entry template for the prefix being installed to and
# installs it. The template keeps two fields:
#   @PW_EXEC@  the program to start, quoted as the desktop entry format asks
#   @PW_ICON@  an icon name of the theme, or the full path of an icon file
set(exec "${CMAKE_INSTALL_PREFIX}/${PW_DESKTOP_BINDIR}/pagewright")

# An argument holding a reserved character is put in double quotes, with
# '"', '`', '$' and '\' escaped inside them; '%' is doubled, and the value's
# own escaping doubles every backslash.
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")

file(READ "${PW_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@PW_EXEC@" "${exec}" entry "${entry}")
string(REPLACE "@PW_ICON@" "pagewright" entry "${entry}")
# One work folder per destination: installs to two places may run at once.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(work "${PW_DESKTOP_WORK}/${destination}/pagewright.desktop")
file(WRITE "${work}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${PW_DESKTOP_DEST}" TYPE FILE
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES "${work}")
