// The product family that the setup check looks after: its registry keys and value names, folders, files
// and window titles and classes. Every name lives in the one table of product_family.cpp; docs/SETUP-CHECK.md
// lists them for installers.
#pragma once

#include <string>
#include <vector>

namespace ferro::setupcheck {

// Files that belong to one folder named by a registry value.
struct FileGroup {
  std::u16string folderValue;  // value name under ProductFamily::folderKey
  std::vector<std::u16string> files;
};

struct ProductFamily {
  // Registry keys (machine scope) and value names.
  std::u16string folderKey;                         // string values naming installation folders
  std::u16string fileGroupSelectionKey;             // which file groups are installed
  std::u16string wordProcessorGroupValue;           // the word processor's entry under fileGroupSelectionKey
  std::u16string captionKey;                        // one value per window: "title,class[,type]"
  std::u16string profileKey;                        // "CurrentProfile" names a subkey holding "UserName"
  std::u16string applicationFilesKey;               // values "folder,file" of files that must not be in use
  std::u16string editionKey;                        // the edition's two folders
  std::vector<std::u16string> editionFolderValues;  // value names under editionKey

  // Folder value names under folderKey.
  std::u16string sharedLibraryFolderValue;
  std::u16string wordProcessorFolderValue;
  std::u16string firstProductFolderValue;
  std::u16string secondProductFolderValue;

  // Files.
  std::u16string setupProgram;          // in the shared-library folder and in setupFolder
  std::u16string setupFolder;           // a fixed folder at the root of the system drive
  std::u16string sharedLibrary;         // in the shared-library folder
  std::u16string wordProcessorProgram;  // in the word processor's folder
  std::vector<std::u16string> firstProductPrograms;
  std::vector<std::u16string> secondProductPrograms;
  std::vector<FileGroup> sharedFileGroups;
  std::vector<std::u16string> editionPrograms;  // one in each edition folder, in the same order

  // Windows.
  std::vector<std::u16string> residentTitles;  // resident tools and launchers, closed in this order
  std::u16string wordProcessorTitle;
  std::u16string wordProcessorClass;
  std::u16string profileTitle;  // its windows are titled "<title> - <user name of the current profile>"
  std::u16string editionTitle;  // also looked for as editionTitle + editionSuffix
  std::u16string editionSuffix;
};

// The product family's table.
const ProductFamily& defaultProductFamily();

}  // namespace ferro::setupcheck
