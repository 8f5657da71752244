#pragma once
// Makes the reports reachable: "Rapporter" (60090) on the person list and on a tree's persons, and
// "Personens uppgifter" (60088) on the person list. The commands stay disabled until then.
void RegisterReportCommands();
