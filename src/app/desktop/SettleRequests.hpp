#pragma once

namespace dovrel {

class Http;

// Waits, in real time, until every request in flight has completed, at most 5 s: for runs with
// the fixed step, whose frames go far faster than a network answers, so that the network
// answers between two frames and a run goes the same however fast the machine and the peer are.
void settleRequests(Http& http);

} // namespace dovrel
