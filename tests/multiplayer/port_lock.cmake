# Read by ctest after the discovered tests: these host at a fixed port (the
# loop-back join at its own, the resource answer at the default one), so
# they never run beside a shard that may run them too.
set_tests_properties(LoopbackJoinTest.ClientsJoinRelayAndLeaveThroughTheHost
                     ResourceAnswerTest.ResourceAnsweredOverEnet PROPERTIES RESOURCE_LOCK mp_port_47630)
