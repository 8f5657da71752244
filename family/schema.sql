-- The empty family database. The build runs this script with the sqlite3 tool into data/pelloran.new, and
-- every new database is a copy of that file: the program itself never creates or alters a table.
--
-- Conventions that the rest of the program and other tools rely on:
-- * Keys are INTEGER PRIMARY KEY AUTOINCREMENT so that an id is never handed out again after a delete;
--   stored references (view members, the family tables, backups) would otherwise point at the wrong row.
--   Explicit key values are still accepted.
-- * TEXT(n) records the width the program cuts a value to; SQLite does not enforce it.
-- * Tag and code columns are COLLATE NOCASE: the stored data was always compared without regard to case.
--   No custom collation appears here, so any SQLite tool can open and query the file.
-- * Date texts (eight, six or four digits) are TEXT and compare as text, so "1900" sorts after
--   "18991231" and before "19000101". Date/time columns hold local time as 'YYYY-MM-DD HH:MM:SS'.

PRAGMA encoding = 'UTF-8';
-- Pages of 16 KiB: a family database is read and written in long runs (whole tables in imports, restores and
-- backups, an index made over a whole table), and larger pages make those runs a sixth cheaper than the
-- engine's 4 KiB. A database made by an earlier build keeps its own page size; nothing depends on it.
PRAGMA page_size = 16384;

BEGIN;

CREATE TABLE Units (
    UnitId       INTEGER PRIMARY KEY AUTOINCREMENT,
    Tag          TEXT(15) COLLATE NOCASE,
    privacy      TEXT(1) COLLATE NOCASE,
    CheckOutId   INTEGER,
    Prefix       TEXT(50),
    Surname      TEXT(50),
    Givenname    TEXT(255),
    Postfix      TEXT(50),
    GroupId      INTEGER,
    Sex          TEXT(1) COLLATE NOCASE,
    FirstDate    TEXT(8),
    FirstTag     TEXT(8) COLLATE NOCASE,
    LastDate     TEXT(8),
    LastTag      TEXT(8) COLLATE NOCASE,
    SourceId     INTEGER,
    SourceText   TEXT(255),
    PrivateText  TEXT(255),
    UserREFN     TEXT(50) COLLATE NOCASE,
    CreateDate   TEXT DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE Notices (
    NoticeId        INTEGER PRIMARY KEY AUTOINCREMENT,
    UnitId          INTEGER,
    NoticeRow       INTEGER,
    Tag             TEXT(15) COLLATE NOCASE,
    privacy         TEXT COLLATE NOCASE,
    NoticeType      TEXT(50),
    Description     TEXT(255),
    fromdateprefix  TEXT(8) COLLATE NOCASE,
    FromDate        TEXT(8),
    todate          TEXT(8),
    Place           TEXT(255),
    Address         TEXT(255),
    PostOffice      TEXT(50),
    postalcode      TEXT(20),
    Country         TEXT(50),
    Email           TEXT(255),
    NoteText        TEXT,
    MediaFilename   TEXT(255),
    MediaTitle      TEXT(255),
    Prefix          TEXT(50),
    Surname         TEXT(50),
    Givenname       TEXT(255),
    Postfix         TEXT(50),
    SourceId        INTEGER,
    SourceText      TEXT(255),
    PrivateText     TEXT(255),
    CreateDate      TEXT DEFAULT (datetime('now', 'localtime'))
);

-- CHIL: UnitIdA is the child, UnitIdB the parent. MARR: UnitIdA is the husband, UnitIdB the wife.
CREATE TABLE Relations (
    RelationId           INTEGER PRIMARY KEY AUTOINCREMENT,
    Tag                  TEXT(15) COLLATE NOCASE,
    UnitIdA              INTEGER,
    UnitIdB              INTEGER,
    RelationRowA         INTEGER,
    RelationRowB         INTEGER,
    Description          TEXT(255),
    BeginType            TEXT(50) COLLATE NOCASE,
    BeginFromDatePrefix  TEXT(8) COLLATE NOCASE,
    BeginFromDate        TEXT(8),
    BeginToDate          TEXT(8),
    BeginPlace           TEXT(255),
    EndType              TEXT(50) COLLATE NOCASE,
    EndFromDatePrefix    TEXT(8) COLLATE NOCASE,
    EndFromDate          TEXT(8),
    EndToDate            TEXT(8),
    EndPlace             TEXT(255),
    NoteText             TEXT,
    SourceId             INTEGER,
    SourceText           TEXT(255),
    PrivateText          TEXT(255),
    CreateDate           TEXT DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE Sources (
    SourceId    INTEGER PRIMARY KEY AUTOINCREMENT,
    SourceNote  TEXT,
    CreateDate  TEXT DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE Groups (
    GroupId      INTEGER PRIMARY KEY AUTOINCREMENT,
    Name         TEXT(50),
    Description  TEXT(255),
    CreateDate   TEXT DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE Views (
    ViewId       INTEGER PRIMARY KEY AUTOINCREMENT,
    Description  TEXT(255),
    Author       TEXT(255),
    CreateDate   TEXT DEFAULT (datetime('now', 'localtime'))
);

-- Members of person sets. The ids -1, 0 and -3 are working sets with no Views row, so there is no
-- foreign key; Value is a scratch number (an old-to-new id map during a join or a backup).
CREATE TABLE ViewUnits (
    ViewId  INTEGER,
    UnitId  INTEGER,
    Value   INTEGER
);

-- Place-name inflection rules: the forms of a place (FromText) in a language, one per rule name, and with a
-- null Rule the place's own form in the language. "XX" is never stored: the inflection file marks with it a
-- form some tag needs and nobody has given yet.
CREATE TABLE conversions (
    conversionid  INTEGER PRIMARY KEY AUTOINCREMENT,
    Language      TEXT(10) COLLATE NOCASE,
    FromText      TEXT(50) COLLATE NOCASE,
    Rule          TEXT(50) COLLATE NOCASE,
    ToText        TEXT(50)
);

-- Exactly one row of database-wide values. WorkFamilyDate is null while the family tables are stale,
-- so it has no default: a fresh database builds its (empty) family tables before first use.
CREATE TABLE VemoVariables (
    OwnerName        TEXT(255),
    OwnerAddress     TEXT(255),
    OwnerPostOffice  TEXT(255),
    OwnerPostalCode  TEXT(20),
    OwnerCountry     TEXT(255),
    OwnerEmail       TEXT(255),
    OwnerInfo        TEXT,
    mediapath        TEXT(255),
    WorkFamilyDate   TEXT
);

-- The family tables are derived from Relations and rebuilt on demand.
CREATE TABLE WorkFamily (
    FamilyId     INTEGER PRIMARY KEY AUTOINCREMENT,
    FatherId     INTEGER,
    MotherId     INTEGER,
    HusbandRow   INTEGER,
    WifeRow      INTEGER,
    TableNumber  INTEGER,
    Generation   INTEGER,
    SubjectId    INTEGER
);

CREATE TABLE WorkFamilyRelation (
    FamilyRelationId  INTEGER PRIMARY KEY AUTOINCREMENT,
    FamilyId          INTEGER,
    ChildId           INTEGER,
    ChildSex          TEXT(1) COLLATE NOCASE,
    FatherRow         INTEGER,
    MotherRow         INTEGER,
    TableNumber       INTEGER,
    Description       TEXT(255)
);

CREATE TABLE Reports (
    ReportId          INTEGER PRIMARY KEY AUTOINCREMENT,
    Description       TEXT(255),
    NoteText          TEXT,
    MediaFilename     TEXT(255),
    MediaTitle        TEXT(255),
    FirstTableNumber  INTEGER,
    LastTableNumber   INTEGER,
    SubjectId         INTEGER,
    WorkFamilyDate    TEXT,
    CreateDate        TEXT DEFAULT (datetime('now', 'localtime'))
);

CREATE TABLE checkouts (
    CheckOutId    INTEGER PRIMARY KEY AUTOINCREMENT,
    checkoutby    TEXT(255),
    checkoutdate  TEXT DEFAULT (datetime('now', 'localtime'))
);

INSERT INTO VemoVariables (OwnerName) VALUES (NULL);

-- Indexes for the lookups the program makes row by row or over the whole database.
CREATE INDEX Units_Surname ON Units (Surname, Givenname);
CREATE INDEX Units_FirstDate ON Units (FirstDate);
CREATE INDEX Units_GroupId ON Units (GroupId);
CREATE INDEX Units_SourceId ON Units (SourceId);
CREATE INDEX Units_UserREFN ON Units (UserREFN);
CREATE INDEX Units_CheckOutId ON Units (CheckOutId);

-- (UnitId, Tag) serves the first/last date recomputation and every per-person notice lookup;
-- (UnitId, NoticeRow) the notices of one person in their order.
CREATE INDEX Notices_UnitId_Tag ON Notices (UnitId, Tag);
CREATE INDEX Notices_UnitId_NoticeRow ON Notices (UnitId, NoticeRow);
CREATE INDEX Notices_Tag_FromDate ON Notices (Tag, FromDate);
CREATE INDEX Notices_SourceId ON Notices (SourceId);

CREATE INDEX Relations_A ON Relations (UnitIdA, Tag, RelationRowA);
CREATE INDEX Relations_B ON Relations (UnitIdB, Tag, RelationRowB);
CREATE INDEX Relations_SourceId ON Relations (SourceId);

CREATE INDEX ViewUnits_ViewId_UnitId ON ViewUnits (ViewId, UnitId);
CREATE INDEX ViewUnits_UnitId ON ViewUnits (UnitId);

CREATE INDEX conversions_Language_FromText ON conversions (Language, FromText);

CREATE INDEX WorkFamily_Parents ON WorkFamily (FatherId, MotherId, HusbandRow);
CREATE INDEX WorkFamily_MotherId ON WorkFamily (MotherId);
CREATE INDEX WorkFamily_SubjectId ON WorkFamily (SubjectId);
CREATE INDEX WorkFamily_TableNumber ON WorkFamily (TableNumber);
CREATE INDEX WorkFamilyRelation_FamilyId ON WorkFamilyRelation (FamilyId, FatherRow, MotherRow);
CREATE INDEX WorkFamilyRelation_ChildId ON WorkFamilyRelation (ChildId);

-- Per family, the couple's marriage row (father = UnitIdA, mother = UnitIdB, the husband's row) and the
-- text of its cited source. The GEDCOM export drops and re-creates it limited to the exported person set;
-- this form covers every family.
CREATE VIEW zzGedExport AS
SELECT F.FamilyId AS FamilyId, R.Description AS Description, R.Tag AS Tag, R.NoteText AS NoteText,
       R.BeginFromDatePrefix AS BeginFromDatePrefix, R.BeginFromDate AS BeginFromDate,
       R.BeginToDate AS BeginToDate, R.BeginType AS BeginType, R.BeginPlace AS BeginPlace,
       R.EndFromDatePrefix AS EndFromDatePrefix, R.EndFromDate AS EndFromDate, R.EndToDate AS EndToDate,
       R.EndType AS EndType, R.EndPlace AS EndPlace, S.SourceNote AS SourceNote, R.SourceText AS SourceText
FROM WorkFamily AS F
LEFT JOIN Relations AS R
       ON F.FatherId = R.UnitIdA AND F.MotherId = R.UnitIdB AND R.Tag = 'MARR'
      AND F.HusbandRow = coalesce(nullif(R.RelationRowA, 0), 1)
LEFT JOIN Sources AS S ON R.SourceId = S.SourceId;

COMMIT;
