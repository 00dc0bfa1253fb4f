# Runs kipu-trupdate on a copy of the fixture and compares the files it writes.
file(REMOVE_RECURSE ${WORK})
file(COPY ${FIXTURE}/content ${FIXTURE}/table.json DESTINATION ${WORK})

function(run expected_rc)
  execute_process(COMMAND ${TOOL} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "kipu-trupdate ${ARGN}: ${rc}\n${out}${err}")
  if(expected_rc STREQUAL "0" AND NOT rc STREQUAL "0")
    message(FATAL_ERROR "expected success, got ${rc}")
  elseif(NOT expected_rc STREQUAL "0" AND rc STREQUAL "0")
    message(FATAL_ERROR "expected a failure")
  endif()
endfunction()

function(same actual expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${actual} ${expected} RESULT_VARIABLE differ)
  if(differ)
    file(READ ${actual} text)
    message(FATAL_ERROR "${actual} differs from ${expected}:\n${text}")
  endif()
endfunction()

set(args --content ${WORK}/content --prefix CombosData --id-prefix CombosData_0_ ${WORK}/table.json)
run(0 ${args})
same(${WORK}/table.json ${FIXTURE}/expected_table.json)
same(${WORK}/content/languages/CombosData.json ${FIXTURE}/expected_CombosData.json)
same(${WORK}/content/languages/QuestData.json ${FIXTURE}/content/languages/QuestData.json)

# A second run finds only ids and changes nothing.
run(0 ${args})
same(${WORK}/table.json ${FIXTURE}/expected_table.json)
same(${WORK}/content/languages/CombosData.json ${FIXTURE}/expected_CombosData.json)

# No translation table: nothing is written.
file(COPY ${FIXTURE}/table.json DESTINATION ${WORK}/fresh)
run(1 --content ${WORK}/none --prefix CombosData ${WORK}/fresh/table.json)
same(${WORK}/fresh/table.json ${FIXTURE}/table.json)
run(2 --prefix CombosData)

# A table of the game through its own id scheme: a source text already in the group keeps
# its id, a new one gets "QuestData" + its row.
run(0 quests --content ${WORK}/content)
file(READ ${WORK}/content/ui/quest.json quests)
file(READ ${WORK}/content/languages/QuestData.json group)
string(FIND "${quests}" "\"description\": \"QuestData0\"" reused)
string(FIND "${quests}" "\"description\": \"QuestData1\"" added)
string(FIND "${group}" "Run 500 m" registered)
if(reused EQUAL -1 OR added EQUAL -1 OR registered EQUAL -1)
  message(FATAL_ERROR "quest texts not registered:\n${quests}\n${group}")
endif()
run(0 quests --content ${WORK}/content)
file(READ ${WORK}/content/ui/quest.json again)
if(NOT again STREQUAL quests)
  message(FATAL_ERROR "a second run changed the quest table")
endif()
