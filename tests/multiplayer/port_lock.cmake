# Read by ctest after the discovered tests: these host at a fixed port of
# their own, so they never run beside a shard that may run them too.
set_tests_properties(LoopbackJoinTest.ClientsJoinRelayAndLeaveThroughTheHost
                     ResourceAnswerTest.ResourceAnsweredOverEnet
                     CharacterSyncNodesTest.CharacterSyncNodesHostReplacesTheClientsCharacter
                     CharacterSyncNodesTest.CharacterSyncNodesClientPairsTheHostsContainer
                     TransitionNodesTest.TransitionNodesTheHostMovesAClientsCreature
                     PROPERTIES RESOURCE_LOCK mp_ports)
