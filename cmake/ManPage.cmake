# Writes a manual page from a program's --help and --version:
#   cmake -DPROGRAM=path -DNAME=velkan -DSECTION=6 -DSUMMARY="..." [-DEXTRA=file.man]
#         -DOUTPUT=velkan.6 -P cmake/ManPage.cmake
# EXTRA, when it exists, is roff appended as it is (FILES, ENVIRONMENT, ...).
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE help_rc)
if(NOT help_rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${help_rc})")
endif()
execute_process(COMMAND "${PROGRAM}" --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)

# roff: a backslash is \e; a line starting with . or ' would be a request.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TOUPPER "${NAME}" upper)
set(page ".TH ${upper} ${SECTION} \"\" \"${version}\" \"Velkan\"\n")
string(APPEND page ".SH NAME\n${NAME} \\- ${SUMMARY}\n")
string(APPEND page ".SH SYNOPSIS\n.B ${NAME}\n[\\fIOPTIONS\\fR]\n")
string(APPEND page ".SH OPTIONS\nThe program's own \\fB\\-\\-help\\fR:\n.PP\n.nf\n${help}.fi\n")
if(EXTRA AND EXISTS "${EXTRA}")
  file(READ "${EXTRA}" extra)
  string(APPEND page "${extra}")
endif()
file(WRITE "${OUTPUT}" "${page}")
