#pragma once
// PUT of the bindings a project, a pause or an agent group owns:
// "<owner>/{id}/bindings" with {"Deleted": [...], "Inserted": [...]}, each
// element in the binding's own JSON form relative to the owner. Deletions
// run first, then insertions (a pair inserted again is stored once).
#include <string>

class CCentreStore;

struct COwnerBindingsChange {
    int status = 0;
    std::string body;        // the answer
    std::string entityType;  // the notification's Data.Type when stored
    long ownerId = 0;
    std::string url;
};

// False when the path is not an owner's bindings resource (the other
// handlers answer it); else the change is made or refused in `change`.
bool OwnerBindingsPut(CCentreStore& store, const std::string& method, const std::string& path, const std::string& body,
                      COwnerBindingsChange& change);
