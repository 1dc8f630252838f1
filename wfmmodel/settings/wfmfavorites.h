#pragma once
// Users' named lists of favourite human resources: own lists plus the public
// lists of every other user.
#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "wfmmodel/core/wfmcollections.h"
#include "wfmmodel/core/wfmsearcharray.h"
#include "wfmmodel/settings/wfmhumanres.h"

class CWfmDisplayFavoriteAgentsList : public CReferenceCount
{
public:
    explicit CWfmDisplayFavoriteAgentsList(int id = -1) : m_id(id) {}
    CWfmDisplayFavoriteAgentsList(int id, int owner, const CString& name) : m_id(id), m_owner(owner), m_name(name) {}
    CWfmDisplayFavoriteAgentsList(const CWfmDisplayFavoriteAgentsList& o) : CReferenceCount() { *this = o; }
    CWfmDisplayFavoriteAgentsList& operator=(const CWfmDisplayFavoriteAgentsList& o);
    ~CWfmDisplayFavoriteAgentsList() override;

    int operator==(const CWfmDisplayFavoriteAgentsList& o) const;
    int GetID() const { return m_id; }
    // Negative ids are ignored.
    void SetID(int id)
    {
        if (id >= 0)
            m_id = id;
    }
    int GetOwner() const { return m_owner; }
    int IsPublic() const { return m_public; }
    void SetIsPublic(int v) { m_public = v; }
    const CString& GetListName() const { return m_name; }
    void SetListName(const CString& name) { m_name = name; }
    CWfmHumanResIdentifierSortArray& GetHumanResList() { return m_list; }
    const CWfmHumanResIdentifierSortArray& GetHumanResList() const { return m_list; }
    void SetHumanResList(const CWfmHumanResIdentifierSortArray& list) { m_list = list; }
    void AddHumanRes(const CWfmHumanResIdentifier& id) { m_list.AddUnique(id); }

    virtual CQorError SerializeQor(CArchive& ar);

private:
    int m_id;
    int m_owner = -1;
    int m_public = 0;
    CString m_name;
    CWfmHumanResIdentifierSortArray m_list;
};

class CWfmDisplayFavoritesListArray : public CQorSearchArrayPtr<int, CWfmDisplayFavoriteAgentsList>, public CReferenceCount
{
public:
    CWfmDisplayFavoritesListArray() : CQorSearchArrayPtr<int, CWfmDisplayFavoriteAgentsList>(17, 0.75f, 0.25f, 2.25f, 10) {}
    CWfmDisplayFavoritesListArray(const CWfmDisplayFavoritesListArray& o)
        : CQorSearchArrayPtr<int, CWfmDisplayFavoriteAgentsList>(o), CReferenceCount()
    {
    }
    ~CWfmDisplayFavoritesListArray() override;

    boost::intrusive_ptr<CWfmDisplayFavoritesListArray> Clone() const { return new CWfmDisplayFavoritesListArray(*this); }
    int operator==(const CWfmDisplayFavoritesListArray& o) const;
    int operator!=(const CWfmDisplayFavoritesListArray& o) const { return !(*this == o); }
    int IsValidName(const CString& name) const;
    void GetVisibleLists(const boost::intrusive_ptr<CWfmDisplayFavoritesListArray>& target) const;
    void RemoveSharedLists(int user);
    // Exchanges a list with its neighbour; 0 when either position is outside.
    int MoveListPosition(int index, int up);

    virtual CQorError SerializeQor(CArchive& ar);
};

class CWfmDisplayFavoriteAgentsMng
    : public CQorWorkforceDataCollectionBase<CWfmDisplayFavoritesListArray, int, CWfmDisplayFavoriteAgentsMng>
{
public:
    int operator==(const CWfmDisplayFavoriteAgentsMng& o) const;
    int GetAgentVisibleFavoritesList(int user, const boost::intrusive_ptr<CWfmDisplayFavoritesListArray>& target) const;
    boost::intrusive_ptr<CWfmDisplayFavoritesListArray> GetAllFavoritesList(int user) const;
    boost::intrusive_ptr<CWfmDisplayFavoriteAgentsList> GetListById(int id) const;
};
