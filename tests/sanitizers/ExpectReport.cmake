# SPDX-License-Identifier: GPL-3.0-or-later
# Runs PROGRAM KIND and passes only when it fails and its output carries REPORT.
execute_process(COMMAND ${PROGRAM} ${KIND} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
    message(FATAL_ERROR "The canary's ${KIND} went unnoticed: it exited with 0.\n${out}")
endif()
string(FIND "${out}" "${REPORT}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "The canary's ${KIND} failed (${result}) without the report \"${REPORT}\".\n${out}")
endif()
