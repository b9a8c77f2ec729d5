# Read by ctest after the discovered tests: the loop-back test hosts at the
# default port, so it never runs beside a shard that may run it too.
set_tests_properties(LoopbackJoinTest.ClientsJoinRelayAndLeaveThroughTheHost
                     ResourceAnswerTest.ResourceAnsweredOverEnet PROPERTIES RESOURCE_LOCK mp_port_47630)
