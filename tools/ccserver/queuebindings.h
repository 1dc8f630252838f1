#pragma once
// The queue bindings resources of the double: GET of "v1/queues/{id}/bindings"
// (id -1: every queue's, grouped as [{"Entity", "Bindings"}]) in the program's
// JSON form, and PUT of a {"Deleted": [...], "Inserted": [...]} body to
// "v1/queues/{id}/bindings", "v1/agents/{id}/bindings" or
// "v1/agents/groups/{id}/queues", applied in one transaction (all or
// nothing). A write the configured rights deny ("<resource>.bindings" or
// "<resource>.*") gets 403 and changes nothing.
#include <set>
#include <string>
#include <vector>

class CCentreStore;

struct CQueueBindingsAnswer {
    int status = 200;
    std::string body;
    std::vector<long> changedQueues;  // one notification each
};

// False when the path is none of these resources (or the method is not
// theirs): the generic handling answers then.
bool HandleQueueBindings(CCentreStore& store, const std::string& method, const std::string& path,
                         const std::string& body, const std::set<std::string>& deniedWrites, CQueueBindingsAnswer& answer);
