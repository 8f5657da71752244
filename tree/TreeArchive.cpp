/*
 * Collects the class descriptors of the tree's item types in one registry, which is filled on the
 * first call and handed out by reference after that.
 */
#include "tree/TreeArchive.h"

#include "tree/DefAncPage.h"
#include "tree/DefText.h"
#include "tree/ZZAncPage.h"
#include "tree/ZZDummy.h"
#include "tree/ZZPerson.h"
#include "tree/ZZPicture.h"
#include "tree/ZZRelation.h"
#include "tree/ZZTable.h"
#include "tree/ZZText.h"

const pf::ArchiveRegistry& TreeArchiveClasses() {
    // The lambda runs once, even when several threads make the first call together, as with any
    // function static.
    static const pf::ArchiveRegistry registry = [] {
        pf::ArchiveRegistry r;
        for (const pf::ArchiveClass* c :
             {&CZZItem::s_class, &CZZUnit::s_class, &CZZDummy::s_class, &CZZRelation::s_class,
              &CZZText::s_class, &CZZPicture::s_class, &CZZPerson::s_class, &CZZTable::s_class,
              &CZZTableItem::s_class, &CZZAncPage::s_class, &CZZAncPerson::s_class, &CDefItem::s_class,
              &CDefUnit::s_class, &CDefText::s_class, &CDefAncPage::s_class})
            r.Add(*c);
        return r;
    }();
    return registry;
}
