#pragma once
// The custom tools assigned to the logged-in supervisor (directly or through
// his agent groups) as items of the main window's menu bar. A tool's
// location is a menu path ("Admin Tools/Server"); its parts find existing
// menus by their caption as the user reads it (no '&', tab or "...", any
// letter case, or a caption known to mean the same menu), and the menus
// that do not exist are made, new top-level ones before the Help menu.
#include <functional>
#include <list>
#include <vector>

#include "platform/cstring.h"
#include "platform/ui/menu.h"
#include "supervisor/datacache/customtools.h"

class CDatabase;

inline constexpr UINT ID_CUSTOM_TOOL_FIRST = 50000;
inline constexpr UINT ID_CUSTOM_TOOL_LAST = 50150;
inline constexpr UINT ID_APP_ABOUT_ITEM = 57664;

// Without '&', tab characters and "...".
CString CleanMenuCaption(const CString& caption);

// Groups of captions that name the same menu (in different languages).
class CMenuNameSynonyms
{
public:
    // a and b join the first group holding either; a new group otherwise
    // (put in front).
    void Add(const CString& a, const CString& b);
    // Whether the first group holding either holds both.
    bool AreSynonyms(const CString& a, const CString& b) const;
    // Pairs up the captions of two menus of the same shape, submenus
    // included; menus whose item counts differ add nothing.
    void Collect(CMenu* english, CMenu* localized);
    void Clear() { m_groups.clear(); }
    bool IsEmpty() const { return m_groups.empty(); }

private:
    std::list<std::vector<CString>> m_groups;
};

class CCustomToolsMenu
{
public:
    // The statement reading the tools of an agent (and of his groups).
    static CString ToolsQuery(int agentId);
    // Takes the tools (those whose location starts with `prefix`, or all)
    // out of the menu, reads the agent's tools again and puts them (the
    // same prefix rule) into the menu; the first 151 tools get the
    // commands 50000 on. `forget` hears every command taken out. False
    // when the tools could not be read (the menu then holds none).
    bool Rebuild(CMenu* bar, const CString& prefix, CDatabase* db, int agentId,
                 const std::function<void(UINT)>& forget = {});
    // The tool of a command, or null.
    const TCustomTool* FindTool(UINT commandId) const;
    // The command text with ZUN_AGENT_ID and ZUN_AGENT replaced.
    static CString ExpandCommand(const CString& command, int agentId, const CString& agentName);
    // Location parts ("\" counts as "/"), empty parts left out.
    static std::vector<CString> SplitLocation(const CString& location);
    // Position of the first top-level menu holding the About command; the
    // count of items when none does.
    static int FindAboutPosition(CMenu* bar);
    // The tool's item at the end of its path, menus made as needed.
    bool InsertToolMenuItem(CMenu* menu, std::vector<CString> path, const TCustomTool& tool, int position);
    // The tool's item out of its path; menus it leaves empty go too.
    void RemoveToolMenuItem(CMenu* menu, std::vector<CString> path, const TCustomTool& tool);

    const CCustomTools& GetTools() const { return m_customTools; }
    CMenuNameSynonyms& GetSynonyms() { return m_synonyms; }
    // Opens a web address in the desktop's browser (replaceable, for tests);
    // false when it could not be started.
    static std::function<bool(const CString& address)>& AddressOpener();
    // Whether a command text is a web address (http or https).
    static bool IsWebAddress(const CString& command);
    // The frame closes: no tools, no synonyms.
    void Clear();

private:
    // The item of `menu` whose caption names `part`; -1 for none.
    int FindSubmenu(CMenu* menu, const CString& part) const;
    bool MatchesPrefix(const TCustomTool& tool, const CString& prefix) const;

    CCustomTools m_customTools;
    CMenuNameSynonyms m_synonyms;
};
