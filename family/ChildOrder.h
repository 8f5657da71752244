#pragma once
// The order of a parent's children: RelationRowB of the CHIL rows (UnitIdA the child, UnitIdB the parent),
// which the lists, the trees and the reports follow. Renumbered by birth date (Units.FirstDate, compared as
// text): undated children first, a bare year before the full dates of that year; children with equal dates
// keep their present order. Each parent's children are numbered 64, 65, ...; a child with two parents has
// a row on each side, numbered apart.
namespace db {
class Connection;
}

// Renumbers the children of every parent, or, with viewId above 0, of the parents in that person set (their
// children need not be in it), in one transaction that also marks the family tables stale, since they keep
// the children's order. Only rows whose number changes are written. Answers the number written. DbError,
// with nothing written, when it fails.
int RenumberChildren(db::Connection& connection, int viewId);

// Refills person set viewId (nothing when it is 0 or less) in one transaction: with datesKnown every person
// (INDI) except the parents of a child without birth date, else exactly those parents; each once. Answers
// the number of persons put in the set. DbError, with the set as it was, when it fails.
int FillBirthDateView(db::Connection& connection, int viewId, bool datesKnown);
