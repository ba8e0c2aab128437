// The product family's names: the one table of them. Keep docs/SETUP-CHECK.md in step.
#include "setupcheck/product_family.h"

namespace ferro::setupcheck {

// The table is built on the first call and lives until the program ends, so callers may hold on to
// the reference. Threads that make the first call together wait for a single build.
const ProductFamily& defaultProductFamily() {
  static const ProductFamily family = [] {
    ProductFamily f;
    f.folderKey = u"Software\\Velmora\\Common\\SETUP\\Folder";
    f.fileGroupSelectionKey = u"Software\\Velmora\\Common\\SETUP\\FileGroupSelection";
    f.wordProcessorGroupValue = u"3000";
    f.captionKey = u"Software\\Velmora\\Common\\SETUP\\ExeFileCaption";
    f.profileKey = u"Software\\Velmora\\Common\\DocumentProfile";
    f.applicationFilesKey = u"Software\\Velmora\\Common\\ApplicationFiles";
    f.editionKey = u"Software\\Velmora\\Viewer Pro\\Setup";
    // Paired by position with editionPrograms: the second program is looked for in the folder the
    // second value names, so both lists must change together.
    f.editionFolderValues = {u"ViewerFolder", u"ConverterFolder"};

    f.sharedLibraryFolderValue = u"SharedLibrary";
    f.wordProcessorFolderValue = u"Writer";
    f.firstProductFolderValue = u"Planner";
    f.secondProductFolderValue = u"Notes";

    f.setupProgram = u"vmsetup";
    f.setupFolder = u"VelmoraSetup";
    f.sharedLibrary = u"libvmcore.so";
    f.wordProcessorProgram = u"vwriter";
    f.firstProductPrograms = {u"vplanner"};
    f.secondProductPrograms = {u"vnotes", u"vnotesd"};
    f.sharedFileGroups = {
        {u"Fonts", {u"libvmfont.so"}},
        {u"Dictionaries", {u"libvmdic.so", u"vmdic.dat"}},
        {u"Templates", {u"libvmtpl.so", u"vmtpl.dat"}},
    };
    f.editionPrograms = {u"vviewer", u"vconvert"};

    // CloseRunningApps stops at the first empty title, so an empty entry here would hide the ones
    // after it.
    f.residentTitles = {u"Velmora Launcher", u"Velmora Quick Dictionary", u"Velmora Update Notifier",
                        u"Velmora Input Assistant"};
    f.wordProcessorTitle = u"Velmora Writer";
    f.wordProcessorClass = u"VelmoraWriterFrame";
    // Compared exactly with the titles of the caption list; a match has " - " and the user name
    // appended before its window is looked for.
    f.profileTitle = u"Velmora Mail";
    f.editionTitle = u"Velmora Viewer";
    f.editionSuffix = u" Pro";
    return f;
  }();
  return family;
}

}  // namespace ferro::setupcheck
