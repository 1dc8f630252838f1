#include "uiparts/reportlist/reportlistexport.h"

#include "baselib/buffers/stdiofileutf.h"
#include "baselib/sysinfo/utils.h"
#include "uiparts/reportlist/qorreportlistctrl.h"

namespace {

const wchar_t* const kPageHead =
    L"<HTML>\n<HEAD>\n<TITLE>%s</TITLE>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
    L"<style TYPE=\"text/css\">\n<!--\n%s\n-->\n</style>\n</HEAD>\n<BODY>";
const wchar_t* const kPageEnd = L"</BODY>\n</HTML>";
const wchar_t* const kTableStart =
    L"<TABLE width=\"100%%\" border=\"1px\" bordercolor=\"%s\" cellspacing=\"0px\" cellpadding=\"1px\">\n";
const wchar_t* const kTableEnd = L"</TABLE>\n";
const wchar_t* const kHeaderRowStart = L"<TR>\n";
const wchar_t* const kHeaderCellStart = L"<TH bordercolor=#A0A0A0>";
const wchar_t* const kHeaderCellEnd = L"</TH>\n";
const wchar_t* const kColouredRowStart = L"<TR style =\"color:%s; background: %s;\" >\n";
const wchar_t* const kPlainRowStart = L"<TR align = \"left\">\n";
const wchar_t* const kRowEnd = L"</TR>\n";
const wchar_t* const kColouredCellStart = L"<TD style=\"color:%s; background: %s;\">";
const wchar_t* const kPlainCellStart = L"<TD>";
const wchar_t* const kCellEnd = L"</TD>\n";
const wchar_t* const kSpace = L"&nbsp;";
const wchar_t* const kStyleAll =
    L"*\n{\nfont-size: 10px;\nfont-family: Verdana, Arial, Helvetica, Sans-Serif;\ntext-decoration: none;\n}\n";
const wchar_t* const kStyleBody =
    L"body\n{\nmargin: 0px;\npadding-left: 0px;\npadding-top: 0px;\npadding-right: 0px;\npadding-bottom: 0px;\n"
    L"color: #000000;\nbackground-color: #FFFFFF;\n}\n";
const wchar_t* const kStyleHeader =
    L"TH\n{\nfont-size: 12px;\nfont-weight: bold;\npadding-left: 1px;\npadding-top: 1px;\npadding-right: 1px;\n"
    L"padding-bottom: 1px;\ncolor: #000000;\nbackground-color: #D6D3CE;\n}\n";

constexpr UINT kOpenFlags = CStdioFileUTF_MSVCRT::modeCreate | CStdioFileUTF_MSVCRT::modeReadWrite |
                            CStdioFileUTF_MSVCRT::shareExclusive | CStdioFileUTF_MSVCRT::osSequentialScan |
                            CStdioFileUTF_MSVCRT::modeCcsUtf8;

CString ColourText(COLORREF colour)
{
    CString text;
    text.Format(L"#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return text;
}

CString Trimmed(CString text)
{
    text.Trim();
    return text;
}

// Escapes markup characters without turning spaces into &nbsp;.
CString EscapeMarkup(const CString& text)
{
    CString out = text;
    out.Replace(L"&", L"&amp;");
    out.Replace(L"<", L"&lt;");
    out.Replace(L">", L"&gt;");
    out.Replace(L"\"", L"&quot;");
    return out;
}

}  // namespace

CString CWfmDataSaver::QuoteCSVField(const CString& field)
{
    if (field.FindOneOf(L",\"\r\n") < 0)
        return field;
    CString quoted = field;
    quoted.Replace(L"\"", L"\"\"");
    return L"\"" + quoted + L"\"";
}

void CWfmDataSaver::EncodeHTMLString(CString& text)
{
    text = EscapeMarkup(text);
    text.Replace(L" ", kSpace);
}

BOOL CWfmDataSaver::SaveListData(const CString& path, const CString& title)
{
    const int slash = path.ReverseFind(L'/');
    const int dot = path.ReverseFind(L'.');
    CString extension = dot > slash ? path.Mid(dot) : CString();
    extension.MakeUpper();
    const BOOL csv = extension == L".CSV" || extension == L".TXT";
    return SaveData(path, title, csv ? FALSE : TRUE);
}

BOOL CWfmDataSaver::SaveData(const CString& path, const CString& title, BOOL html)
{
    if (!m_pList)
        return FALSE;
    if (path.IsEmpty())
        return TRUE;
    const int slash = path.ReverseFind(L'/');
    if (slash > 0)
        CUtils::EnsureDirectoryPath(path.Left(slash));
    return DoSaveData(path, title, html);
}

BOOL CWfmDataSaver::DoSaveData(const CString& path, const CString& title, BOOL html)
{
    return html ? SaveHTMLData(path, title) : SaveCSVData(path);
}

void CWfmDataSaver::FillColNames()
{
    m_columnNames.RemoveAll();
    CQorHeaderCtrl* header = m_pList ? m_pList->QorGetHeaderCtrl() : nullptr;
    if (!header || !header->GetSafeHwnd())
        return;
    for (int i = 0, n = header->GetItemCount(); i < n; ++i) {
        wchar_t text[1024] = {};
        HDITEMW item{};
        item.mask = HDI_TEXT;
        item.pszText = text;
        item.cchTextMax = 1023;
        header->GetItem(i, &item);
        m_columnNames.Add(CString(text));
    }
}

BOOL CWfmDataSaver::SaveCSVData(const CString& path)
{
    CStdioFileUTF_MSVCRT file;
    if (!file.Open(path, kOpenFlags))
        return FALSE;
    FillColNames();
    try {
        CString line;
        for (INT_PTR k = 0; k < m_columnNames.GetSize(); ++k)
            line += (k ? L"," : L"") + QuoteCSVField(m_columnNames[k]);
        file.WriteString(line + L"\n");
        for (int item = 0, n = m_pList->GetItemCount(); item < n; ++item) {
            line.Empty();
            for (INT_PTR k = 0; k < m_columnNames.GetSize(); ++k)
                line += (k ? L"," : L"") + QuoteCSVField(Trimmed(m_pList->GetItemText(item, static_cast<int>(k))));
            file.WriteString(line + L"\n");
        }
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    file.Close();
    return TRUE;
}

BOOL CWfmDataSaver::FillDefaultHTMLHeader(CString& out, const CString& title)
{
    CString style = CString(kStyleAll) + kStyleBody + kStyleHeader;
    CString head;
    head.Format(kPageHead, EscapeMarkup(title).GetString(), style.GetString());
    out += head;
    return TRUE;
}

void CWfmDataSaver::FillTableLine(int item, CString& out)
{
    if (m_columnNames.GetSize() == 0)
        return;
    // Read as the list paints an unselected row.
    const UINT selected = m_pList->GetItemState(item, LVIS_SELECTED);
    if (selected)
        m_pList->SetItemState(item, 0, LVIS_SELECTED);
    CString row;
    bool colouredRow = false;
    for (INT_PTR k = 0; k < m_columnNames.GetSize(); ++k) {
        // What a colour hook leaves untouched is the list's own colours.
        COLORREF text = m_pList->GetTextColor(), background = m_pList->GetTextBkColor();
        if (k == 0) {
            colouredRow = m_pList->OnGetItemColors(item, text, background) != FALSE;
            if (colouredRow) {
                CString start;
                start.Format(kColouredRowStart, ColourText(text).GetString(), ColourText(background).GetString());
                row += start;
            } else {
                row += kPlainRowStart;
            }
        }
        if (!colouredRow &&
            m_pList->OnGetSubItemColors(item, m_pList->GetColumnID(static_cast<int>(k)), text, background)) {
            CString start;
            start.Format(kColouredCellStart, ColourText(text).GetString(), ColourText(background).GetString());
            row += start;
        } else {
            row += kPlainCellStart;
        }
        if (k == 0) {
            const CString prefix = m_pList->GetItemSavePrefix(item);
            if (prefix.IsEmpty())
                row += CString(kSpace) + kSpace + kSpace;
            else
                row += kSpace + EscapeMarkup(prefix) + kSpace + kSpace;
        }
        CString cell = Trimmed(m_pList->GetItemText(item, static_cast<int>(k)));
        if (cell.IsEmpty())
            cell = kSpace;
        else
            EncodeHTMLString(cell);
        row += cell;
        row += kCellEnd;
    }
    row += kRowEnd;
    out += row;
    if (selected)
        m_pList->SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
}

BOOL CWfmDataSaver::SaveHTMLData(const CString& path, const CString& title)
{
    if (!m_pList)
        return FALSE;
    CStdioFileUTF_MSVCRT file;
    if (!file.Open(path, kOpenFlags))
        return FALSE;
    FillColNames();
    CString body;
    body.Format(kTableStart, ColourText(RGB(0xD6, 0xD3, 0xCE)).GetString());
    body += kHeaderRowStart;
    for (INT_PTR k = 0; k < m_columnNames.GetSize(); ++k) {
        CString name = m_columnNames[k];
        EncodeHTMLString(name);
        body += kHeaderCellStart + name + kHeaderCellEnd;
    }
    body += kRowEnd;
    for (int item = 0, n = m_pList->GetItemCount(); item < n; ++item)
        FillTableLine(item, body);
    try {
        CString head;
        FillDefaultHTMLHeader(head, title);
        file.WriteString(head);
        file.WriteString(body);
        file.WriteString(CString(kTableEnd) + kPageEnd);
        file.Flush();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return FALSE;
    }
    file.Close();
    return TRUE;
}
