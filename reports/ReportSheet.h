#pragma once
// "Rapporter" (60090): the report sheet of a proband, with the tables page (0), the settings page (1) and the
// run page (2), opened on the page shown last. The pages share the proband, which the tables page may
// replace by the proband of a saved report.
class CDataPerson;
class CListDoc;

void ShowReportSheet(CListDoc& database, CDataPerson& proband);
