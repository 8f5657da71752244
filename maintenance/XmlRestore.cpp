#include "maintenance/XmlRestore.h"

#include <cstring>
#include <wx/filefn.h>
#include <libxml/xmlreader.h>

#include "core/DatabaseCommands.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "core/WorkerStatus.h"
#include "core/XmlString.h"
#include "core/ZFileDialog.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"
#include "reports/RepoRunning.h"
#include "reports/RepoThread.h"

namespace {

struct Cancelled {};

bool Is(const xmlNode* node, const char* name) {
    return node && node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// Present attribute: its text (possibly empty). Absent: nothing, and the column keeps its default.
std::optional<wxString> Attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, BAD_CAST name);
    if (!value)
        return std::nullopt;
    const char* bytes = reinterpret_cast<const char*>(value);
    wxString text = TextFromUtf8(bytes, std::strlen(bytes));
    xmlFree(value);
    return text;
}

wxString Content(xmlNode* node) {
    xmlChar* value = xmlNodeGetContent(node);
    if (!value)
        return {};
    const char* bytes = reinterpret_cast<const char*>(value);
    wxString text = TextFromUtf8(bytes, std::strlen(bytes));
    xmlFree(value);
    return text;
}

// An empty text is stored as null, as the backup writes a null value.
db::Value TextValue(const wxString& text) {
    return text.empty() ? db::Value() : db::Value(text);
}

// "I27", "S3", "V-1": the letter is dropped, whatever it is.
db::Value IdValue(const wxString& text) {
    if (text.length() < 2)
        return db::Value();
    long long n = 0;
    return text.Mid(1).ToLongLong(&n) ? db::Value(n) : db::Value();
}

db::Value NumberValue(const wxString& text) {
    long long n = 0;
    return !text.empty() && text.ToLongLong(&n) ? db::Value(n) : db::Value();
}

class Row {
public:
    void Text(const char* column, xmlNode* node, const char* attribute) {
        if (auto v = Attribute(node, attribute))
            m_values.Set(column, TextValue(*v));
    }
    void Id(const char* column, xmlNode* node, const char* attribute) {
        if (auto v = Attribute(node, attribute); v && !v->empty())
            m_values.Set(column, IdValue(*v));
    }
    void Number(const char* column, xmlNode* node, const char* attribute) {
        if (auto v = Attribute(node, attribute); v && !v->empty())
            m_values.Set(column, NumberValue(*v));
    }
    void Content(const char* column, xmlNode* node) { m_values.Set(column, TextValue(::Content(node))); }
    bool Has(const char* column) const { return m_values.Has(column); }
    const db::ColumnValues& Values() const { return m_values; }

private:
    db::ColumnValues m_values;
};

struct ChildMap {
    const char* element;
    const char* column;
};

// Children of a row element that each fill one column from their content.
void ReadTexts(Row& row, xmlNode* node, std::initializer_list<ChildMap> map) {
    for (xmlNode* ch = node->children; ch; ch = ch->next)
        for (const ChildMap& m : map)
            if (Is(ch, m.element))
                row.Content(m.column, ch);
}

void ReadGroup(Row& row, xmlNode* node, const char* element, std::initializer_list<ChildMap> map) {
    for (xmlNode* ch = node->children; ch; ch = ch->next)
        if (Is(ch, element))
            ReadTexts(row, ch, map);
}

void ReadName(Row& row, xmlNode* node) {
    ReadGroup(
        row, node, "name",
        {{"givenname", "Givenname"}, {"prefix", "Prefix"}, {"surname", "Surname"}, {"postfix", "Postfix"}});
}

void ReadSource(Row& row, xmlNode* node) {
    for (xmlNode* ch = node->children; ch; ch = ch->next)
        if (Is(ch, "source")) {
            row.Id("SourceId", ch, "sourceid");
            row.Content("SourceText", ch);
        }
}

void ReadDate(Row& row, xmlNode* node, const char* element, const char* typeColumn, const char* startColumn,
              const char* endColumn) {
    for (xmlNode* ch = node->children; ch; ch = ch->next)
        if (Is(ch, element)) {
            row.Text(typeColumn, ch, "type");
            ReadTexts(row, ch, {{"start", startColumn}, {"end", endColumn}});
        }
}

void ReadMedia(Row& row, xmlNode* node) {
    ReadGroup(row, node, "media", {{"mediafilename", "MediaFilename"}, {"mediatitle", "MediaTitle"}});
}

}  // namespace

struct XmlRestore::Reader {
    db::Connection& conn;
    WorkerStatus* job;
    wxString lastUnitId = "0";
    long long units = 0, relations = 0;

    void Step(long long& counter, const char* text) {
        ++counter;
        if (!job)
            return;
        auto lock = job->Lock();
        if (job->m_nStatus == WorkerStatus::kCancelRequest)
            throw Cancelled();
        if (counter == 1)
            job->m_strText = wxString::FromUTF8(text);
        job->m_nStatus = counter;
    }

    void Owner(xmlNode* node) {
        Row row;
        ReadTexts(row, node,
                  {{"ownername", "OwnerName"}, {"ownerinfo", "OwnerInfo"}, {"mediapath", "mediapath"}});
        ReadGroup(row, node, "address",
                  {{"street", "OwnerAddress"},
                   {"postalcode", "OwnerPostalCode"},
                   {"postoffice", "OwnerPostOffice"},
                   {"country", "OwnerCountry"},
                   {"email", "OwnerEmail"}});
        if (!row.Values().Empty())
            conn.UpdateRow("VemoVariables", row.Values(), "rowid",
                           conn.QueryValue("SELECT min(rowid) FROM VemoVariables"));
    }

    void Unit(xmlNode* node) {
        Step(units, "Personer och andra individer");
        Row row;
        row.Id("UnitId", node, "unitid");
        row.Text("Tag", node, "tag");
        row.Id("CheckOutId", node, "checkoutid");
        row.Text("privacy", node, "privacy");
        row.Id("GroupId", node, "groupid");
        row.Text("Sex", node, "sex");
        row.Text("CreateDate", node, "createdate");
        ReadName(row, node);
        for (xmlNode* ch = node->children; ch; ch = ch->next)
            if (Is(ch, "userrefn"))
                row.Text("UserREFN", ch, "refn");
        ReadSource(row, node);
        ReadTexts(row, node, {{"privatetext", "PrivateText"}});
        const wxString id = Attribute(node, "unitid").value_or(wxString()).Mid(1);
        // A unit that is not written takes its notices with it: they would belong to nobody, or to the
        // unit of the same id written before.
        if (!row.Has("UnitId") || !row.Has("Tag") || !row.Has("Sex") || id == lastUnitId)
            return;
        lastUnitId = id;
        const db::Value unitId = IdValue(*Attribute(node, "unitid"));
        conn.InsertRow("Units", row.Values());
        for (xmlNode* ch = node->children; ch; ch = ch->next)
            if (Is(ch, "notices"))
                for (xmlNode* n = ch->children; n; n = n->next)
                    if (Is(n, "notice"))
                        Notice(n, unitId);
    }

    void Notice(xmlNode* node, const db::Value& unitId) {
        Row row;
        row.Text("Tag", node, "tag");
        row.Number("NoticeRow", node, "row");
        row.Text("privacy", node, "privacy");
        row.Text("CreateDate", node, "createdate");
        ReadTexts(row, node,
                  {{"noticetype", "NoticeType"},
                   {"description", "Description"},
                   {"place", "Place"},
                   {"notetext", "NoteText"},
                   {"privatetext", "PrivateText"}});
        ReadDate(row, node, "date", "fromdateprefix", "FromDate", "todate");
        ReadGroup(row, node, "address",
                  {{"street", "Address"},
                   {"postalcode", "postalcode"},
                   {"postoffice", "PostOffice"},
                   {"country", "Country"},
                   {"email", "Email"}});
        ReadMedia(row, node);
        ReadName(row, node);
        ReadSource(row, node);
        if (!row.Has("Tag") || !row.Has("NoticeRow"))
            return;
        db::ColumnValues values = row.Values();
        values.Set("UnitId", unitId);
        conn.InsertRow("Notices", values);
    }

    void Relation(xmlNode* node) {
        Step(relations, "Släktskap och andra förhållanden");
        Row row;
        row.Id("UnitIdA", node, "unitida");
        row.Id("UnitIdB", node, "unitidb");
        row.Text("Tag", node, "tag");
        row.Number("RelationRowA", node, "rowa");
        row.Number("RelationRowB", node, "rowb");
        row.Text("CreateDate", node, "createdate");
        ReadTexts(row, node,
                  {{"description", "Description"},
                   {"begintype", "BeginType"},
                   {"beginplace", "BeginPlace"},
                   {"endtype", "EndType"},
                   {"endplace", "EndPlace"},
                   {"notetext", "NoteText"},
                   {"privatetext", "PrivateText"}});
        ReadDate(row, node, "begindate", "BeginFromDatePrefix", "BeginFromDate", "BeginToDate");
        ReadDate(row, node, "enddate", "EndFromDatePrefix", "EndFromDate", "EndToDate");
        ReadSource(row, node);
        if (row.Has("UnitIdA") && row.Has("UnitIdB") && row.Has("Tag") && row.Has("RelationRowA") &&
            row.Has("RelationRowB"))
            conn.InsertRow("Relations", row.Values());
    }

    void Group(xmlNode* node) {
        Row row;
        row.Id("GroupId", node, "groupid");
        row.Text("CreateDate", node, "createdate");
        ReadTexts(row, node, {{"groupname", "Name"}, {"description", "Description"}});
        if (row.Has("GroupId"))
            conn.InsertRow("Groups", row.Values());
    }

    void Source(xmlNode* node) {
        Row row;
        row.Id("SourceId", node, "sourceid");
        row.Text("CreateDate", node, "createdate");
        ReadTexts(row, node, {{"notetext", "SourceNote"}});
        if (row.Has("SourceId"))
            conn.InsertRow("Sources", row.Values());
    }

    void Conversion(xmlNode* node) {
        Row row;
        row.Text("Rule", node, "rule");
        ReadTexts(row, node, {{"fromtext", "FromText"}, {"totext", "ToText"}});
        for (xmlNode* ch = node->children; ch; ch = ch->next)
            if (Is(ch, "totext"))
                row.Text("Language", ch, "language");
        if (row.Has("FromText") && row.Has("Rule") && row.Has("Language"))
            conn.InsertRow("conversions", row.Values());
    }

    void Checkout(xmlNode* node) {
        Row row;
        row.Id("CheckOutId", node, "checkoutid");
        row.Text("checkoutdate", node, "checkoutdate");
        row.Content("checkoutby", node);
        if (row.Has("CheckOutId"))
            conn.InsertRow("checkouts", row.Values());
    }

    void Report(xmlNode* node) {
        Row row;
        row.Id("ReportId", node, "reportid");
        row.Number("FirstTableNumber", node, "firsttablenumber");
        row.Number("LastTableNumber", node, "lasttablenumber");
        row.Id("SubjectId", node, "subjectid");
        row.Text("CreateDate", node, "createdate");
        ReadTexts(row, node, {{"description", "Description"}, {"notetext", "NoteText"}});
        ReadMedia(row, node);
        if (row.Has("ReportId"))
            conn.InsertRow("Reports", row.Values());
    }

    void View(xmlNode* node) {
        Row row;
        row.Id("ViewId", node, "viewid");
        row.Text("Author", node, "author");
        row.Text("CreateDate", node, "createdate");
        ReadTexts(row, node, {{"description", "Description"}});
        if (!row.Has("ViewId"))
            return;
        const db::Value viewId = IdValue(*Attribute(node, "viewid"));
        for (xmlNode* ch = node->children; ch; ch = ch->next)
            if (Is(ch, "viewunits"))
                for (xmlNode* ref = ch->children; ref; ref = ref->next)
                    if (Is(ref, "ref")) {
                        Row member;
                        member.Id("UnitId", ref, "unitid");
                        if (!member.Has("UnitId"))
                            continue;
                        db::ColumnValues values = member.Values();
                        values.Set("ViewId", viewId);
                        conn.InsertRow("ViewUnits", values);
                    }
        conn.InsertRow("Views", row.Values());
    }

    void RowElement(const std::string& section, xmlNode* node) {
        if (section == "units" && Is(node, "unit"))
            Unit(node);
        else if (section == "relations" && Is(node, "relation"))
            Relation(node);
        else if (section == "groups" && Is(node, "group"))
            Group(node);
        else if (section == "sources" && Is(node, "source-data"))
            Source(node);
        else if (section == "conversions" && Is(node, "conversion"))
            Conversion(node);
        else if (section == "checkouts" && Is(node, "checkout"))
            Checkout(node);
        else if (section == "reports" && Is(node, "report"))
            Report(node);
        else if (section == "views" && Is(node, "view"))
            View(node);
    }
};

XmlRestore::XmlRestore() = default;
XmlRestore::~XmlRestore() = default;

bool XmlRestore::CreateDatabase(const wxString& databasePath) {
    if (!CreateNewDatabase(databasePath))
        return false;
    return OpenDatabase(databasePath);
}

bool XmlRestore::OpenDatabase(const wxString& databasePath) {
    m_strDatabasePath = databasePath;
    try {
        m_pConnection = std::make_unique<db::Connection>();
        m_pConnection->Open(databasePath);
        return true;
    } catch (const db::DbError& e) {
        m_pConnection.reset();
        ShowComError(e);
        return false;
    }
}

void XmlRestore::Close() {
    if (m_pConnection)
        m_pConnection->Close();
    m_pConnection.reset();
}

void XmlRestore::RemoveDatabase() {
    if (m_pConnection) {
        if (m_pConnection->InTransaction())
            m_pConnection->Rollback();
        m_pConnection->Close();
    }
    m_pConnection.reset();
    if (!m_strDatabasePath.empty())
        wxRemoveFile(m_strDatabasePath);
}

XmlRestore::Outcome XmlRestore::Restore(const wxString& backupPath, WorkerStatus* job) {
    m_readError.clear();
    m_dbError.reset();
    if (!m_pConnection) {
        m_readError = "no database";
        return Outcome::NotReadable;
    }
    const std::string file = Utf8FromText(backupPath);
    // No network, no entity substitution, no external subset: the document is outside input.
    xmlTextReaderPtr r = xmlReaderForFile(
        file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    Outcome outcome = Outcome::Restored;
    auto readError = [this]() {
        const xmlError* err = xmlGetLastError();
        m_readError = err && err->message ? TextFromUtf8(err->message, std::strlen(err->message)).Trim()
                                          : wxString::FromUTF8("filen kan inte läsas");
    };
    if (!r) {
        readError();
        RemoveDatabase();
        return Outcome::NotReadable;
    }
    Reader reader{*m_pConnection, job};
    try {
        m_pConnection->Begin();
        int ret = xmlTextReaderRead(r);
        while (ret == 1 && xmlTextReaderNodeType(r) != XML_READER_TYPE_ELEMENT)
            ret = xmlTextReaderRead(r);
        if (ret != 1) {
            outcome = Outcome::NotReadable;
        } else if (std::strcmp(reinterpret_cast<const char*>(xmlTextReaderConstName(r)), "pelloran") != 0) {
            outcome = Outcome::WrongRoot;
        } else {
            std::string section;
            ret = xmlTextReaderRead(r);
            while (ret == 1) {
                const int type = xmlTextReaderNodeType(r);
                const int depth = xmlTextReaderDepth(r);
                const char* name = reinterpret_cast<const char*>(xmlTextReaderConstName(r));
                if (type == XML_READER_TYPE_ELEMENT &&
                    (depth == 2 || (depth == 1 && !std::strcmp(name, "owner")))) {
                    xmlNode* node = xmlTextReaderExpand(r);
                    if (!node) {
                        ret = -1;
                        break;
                    }
                    if (depth == 1)
                        reader.Owner(node);
                    else
                        reader.RowElement(section, node);
                    ret = xmlTextReaderNext(r);
                    continue;
                }
                if (type == XML_READER_TYPE_ELEMENT && depth == 1) {
                    section = name;
                    if (job && section == "units")
                        job->SetCancelEnabled(true);
                } else if (type == XML_READER_TYPE_END_ELEMENT && depth == 1) {
                    if (job && section == "relations")
                        job->SetCancelEnabled(false);
                    section.clear();
                }
                ret = xmlTextReaderRead(r);
            }
            if (ret < 0)
                outcome = Outcome::NotReadable;
        }
        if (outcome == Outcome::NotReadable)
            readError();
        if (outcome == Outcome::Restored) {
            m_pConnection->Commit();
            if (!RecomputeUnitDates(*m_pConnection))
                outcome = Outcome::DatabaseError;
        }
    } catch (const db::DbError& e) {
        m_dbError = e;
        outcome = Outcome::DatabaseError;
    } catch (const Cancelled&) {
        outcome = Outcome::Cancelled;
    }
    xmlFreeTextReader(r);
    if (job)
        job->SetCancelEnabled(false);
    if (outcome != Outcome::Restored)
        RemoveDatabase();
    return outcome;
}

void XmlRestore::ShowOutcome(Outcome outcome, const wxString& backupPath) const {
    switch (outcome) {
        case Outcome::Restored:
        case Outcome::Cancelled:
            return;
        case Outcome::NotReadable:
            ui::Message(wxString::Format(wxString::FromUTF8("Säkerhetskopian %s kan inte läsas:\n%s"),
                                         backupPath, m_readError),
                        ui::Buttons::Ok, ui::Icon::Error);
            return;
        case Outcome::WrongRoot:
            ui::Message(wxString::FromUTF8("XML fil är inte typ pelloran"), ui::Buttons::Ok, ui::Icon::Error);
            return;
        case Outcome::DatabaseError:
            if (m_dbError)
                ShowComError(*m_dbError);
            else
                ui::Message(wxString::FromUTF8("Fel i databasprogrammet"), ui::Buttons::Ok, ui::Icon::Error);
            return;
    }
}

wxString RestoreDatabaseName(const wxString& backupPath) {
    wxString title = backupPath.AfterLast('/');
    if (title.Find('.', true) != wxNOT_FOUND)
        title = title.BeforeLast('.');
    if (title.EndsWith(".xml"))
        title.RemoveLast(4);
    return title + ".plb";
}

void OnXmlRestore() {
    ZFileDialog open(
        true, "xml.gz", wxString(), ZFileDialog::kHideReadOnly,
        wxString::FromUTF8("Säkerhetskopior (*.xml.gz;*.xml)|*.xml.gz;*.xml|Alla filer (*.*)|*.*||"));
    if (open.DoModal() != wxID_OK)
        return;
    const wxString backupPath = open.GetPathName();
    ZFileDialog save(false, "plb", RestoreDatabaseName(backupPath),
                     ZFileDialog::kHideReadOnly | ZFileDialog::kOverwritePrompt,
                     wxString::FromUTF8("Släktdatabaser (*.plb)|*.plb|Alla databaser (*.*)|*.*||"));
    if (save.DoModal() != wxID_OK)
        return;
    const wxString databasePath = save.GetPathName();

    XmlRestore restore;
    if (!restore.CreateDatabase(databasePath))
        return;
    RepoThread job;
    job.m_strPath = backupPath;
    job.m_strPath2 = databasePath;
    job.m_pWorker = &restore;
    job.m_bCancelEnabled = false;
    job.m_strText = wxString::FromUTF8("Förbereder");
    job.m_nStatus = 1;
    job.m_nLimit = 100;
    XmlRestore::Outcome outcome = XmlRestore::Outcome::Cancelled;
    RunRepoJob(job, 32967, 32966, [&](RepoThread& j) { outcome = restore.Restore(j.m_strPath, &j); });
    restore.ShowOutcome(outcome, backupPath);
    // Only a complete restore opens: anything else has removed the new file again.
    if (outcome == XmlRestore::Outcome::Restored) {
        restore.Close();
        CPelloraniaApp& app = GetApp();
        app.OpenDocumentFile(app.m_pDatabaseTemplate, databasePath);
    }
}
