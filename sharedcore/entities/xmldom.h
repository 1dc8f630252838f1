#pragma once
// A small XML element tree for the documents this library writes: elements
// with attributes in the order they were set and children in the order they
// were appended, written with standard escaping and no declaration.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "baselib/runtime/referencecount.h"
#include "platform/cstring.h"

class CQorXmlElement : public CReferenceCount
{
public:
    explicit CQorXmlElement(const CString& name) : m_name(name) {}

    const CString& GetName() const { return m_name; }
    // A second value for a name replaces the first in its place.
    void SetAttribute(const CString& name, const CString& value);
    void SetAttribute(const CString& name, int value);
    // Empty when the element has no such attribute.
    CString GetAttribute(const CString& name) const;
    const std::vector<std::pair<CString, CString>>& GetAttributes() const { return m_attributes; }
    // The child appended, or null for a null child.
    boost::intrusive_ptr<CQorXmlElement> AppendChild(const boost::intrusive_ptr<CQorXmlElement>& child);
    const std::vector<boost::intrusive_ptr<CQorXmlElement>>& GetChildren() const { return m_children; }

    void WriteXml(CString& out) const;

private:
    CString m_name;
    std::vector<std::pair<CString, CString>> m_attributes;
    std::vector<boost::intrusive_ptr<CQorXmlElement>> m_children;
};
using CQorXmlElementPtr = boost::intrusive_ptr<CQorXmlElement>;

class CQorXmlDocument : public CReferenceCount
{
public:
    CQorXmlElementPtr CreateElement(const CString& name) const;
    void SetDocumentElement(const CQorXmlElementPtr& root) { m_root = root; }
    const CQorXmlElementPtr& GetDocumentElement() const { return m_root; }
    // The document's text; empty without a document element.
    CString GetXml() const;

private:
    CQorXmlElementPtr m_root;
};
using CQorXmlDocumentPtr = boost::intrusive_ptr<CQorXmlDocument>;

// Text with &, <, >, " and ' written as entities.
CString QorXmlEscape(const CString& text);
