#pragma once
// The cloud connection editors of the storage path editor: a property grid
// over an Azure or AWS connection, edited in place. Secrets (keys, client
// secret, connection string) show as bullets and are typed into a masked
// field; two-state values are chosen from "Yes" and "No".
#include "baselib/paths/cloudconnection.h"
#include "platform/ui/extwrappers.h"
#include "platform/ui/propgrid.h"
#include "sharedcore/recording/recordingres.h"
#include "uiparts/dialogs/qorresizabledialog.h"

// One row of a connection grid: its kind is its row in the grid's table.
struct CConnectionField {
    enum Value { Alias, Container, TargetGB, Text, EncryptionFlag, TrueFalseText };
    const wchar_t* name;   // also the key of Text and TrueFalseText rows
    const wchar_t* group;
    Value value;
    bool secret;
};

class CConnectiondProperty : public CMFCPropertyGridProperty
{
public:
    CConnectiondProperty(const CConnectionField& field, DWORD_PTR kind, const COleVariant& value);

    CString FormatProperty() override;
    BOOL TextToVar(const CString& text) override;
    void OnDrawName(CDC* pDC, CRect rect) override;
    void OnDrawValue(CDC* pDC, CRect rect) override;
    CWnd* CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) override;

    bool IsSecret() const { return m_bSecret; }

private:
    bool IsWholeNumber() const;
    bool m_bSecret;
};

class CConnectiondGridCtrl : public CMFCPropertyGridCtrl
{
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    void OnPropertyChanged(CMFCPropertyGridProperty* pProp) const override;

    // The row of a kind, or null.
    CConnectiondProperty* FindProperty(int kind) const;

protected:
    virtual const CConnectionField* Fields(int& count) const = 0;
    virtual qorcloud_detail::CConnectionFields& Record() const = 0;
    virtual CString& Alias() const = 0;
    virtual DWORD& TargetGB() const = 0;
    // The encryption flag of an Azure connection (others have none).
    virtual bool GetEncryption() const { return false; }
    virtual void PutEncryption(bool) const {}

    LRESULT OnPropertyChangedMsg(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CAZConnectiondGridCtrl : public CConnectiondGridCtrl
{
public:
    explicit CAZConnectiondGridCtrl(CAzureConnection* connection) : m_pConnection(connection) {}

protected:
    const CConnectionField* Fields(int& count) const override;
    qorcloud_detail::CConnectionFields& Record() const override { return m_pConnection->GetAZConnection(); }
    CString& Alias() const override { return m_pConnection->GetAlias(); }
    DWORD& TargetGB() const override { return m_pConnection->GetTargetGB(); }
    bool GetEncryption() const override { return m_pConnection->GetAZConnection().GetUseEncryption(); }
    void PutEncryption(bool use) const override { m_pConnection->GetAZConnection().PutUseEncryption(use); }

private:
    CAzureConnection* m_pConnection;
};

class CAwsConnectiondGridCtrl : public CConnectiondGridCtrl
{
public:
    explicit CAwsConnectiondGridCtrl(CAwsConnection* connection) : m_pConnection(connection) {}

protected:
    const CConnectionField* Fields(int& count) const override;
    qorcloud_detail::CConnectionFields& Record() const override { return m_pConnection->GetConnection(); }
    CString& Alias() const override { return m_pConnection->GetAlias(); }
    DWORD& TargetGB() const override { return m_pConnection->GetTargetGB(); }

private:
    CAwsConnection* m_pConnection;
};

// The dialog around a connection grid; OK needs an alias.
class CDlgCloudConnection : public CExtNCW<CQorResizableDialog>
{
public:
    CDlgCloudConnection(CConnectiondGridCtrl& grid, const CString& settingsName, CWnd* parent);
    ~CDlgCloudConnection() override;

    CConnectiondGridCtrl& GetGrid() { return m_grid; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    virtual const CString& CurrentAlias() const = 0;

private:
    CConnectiondGridCtrl& m_grid;
    CString m_strSettingsName;
};

class CDlgAZConnection : public CDlgCloudConnection
{
public:
    // The connection is edited in place.
    explicit CDlgAZConnection(CAzureConnection& connection, CWnd* parent = nullptr);

protected:
    const CString& CurrentAlias() const override { return m_connection.GetAlias(); }

private:
    CAzureConnection& m_connection;
    CAZConnectiondGridCtrl m_azGrid;
};

class CDlgAwsConnection : public CDlgCloudConnection
{
public:
    explicit CDlgAwsConnection(CAwsConnection& connection, CWnd* parent = nullptr);

protected:
    const CString& CurrentAlias() const override { return m_connection.GetAlias(); }

private:
    CAwsConnection& m_connection;
    CAwsConnectiondGridCtrl m_awsGrid;
};
