#pragma once

// The constructors of the control classes, by class name. The factory's
// table names classes; each class registers itself where it is built, so a
// screen's classes join when that screen's code is linked in and asks for
// them (RegisterControlClass) before its panels load. A name without a
// constructor is a class not built yet.

#include <cstdint>

class CUIControlBase;
class CUIPanel;
struct CUIControlRecord;

// Makes the control of a record; nArgument is the table row's further
// argument (0 where the row names none).
using FControlMaker = CUIControlBase* (*)(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nArgument);

struct CControlClass {
    FControlMaker pMake = nullptr;
    uint32_t nRecordSize = 0;  // the bytes of the record the class reads
};

// Adds or replaces a class. pszClass must outlive the program (a literal).
void RegisterControlClass(const char* pszClass, FControlMaker pMake, uint32_t nRecordSize);
// The class of that exact name; pMake is null when none is registered.
CControlClass FindControlClass(const char* pszClass);

template <class T>
CUIControlBase* MakeControl(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nArgument)
{
    (void)nArgument;
    return new T(pPanel, record);
}

template <class T>
CUIControlBase* MakeControlWithArgument(CUIPanel* pPanel, const CUIControlRecord& record, int32_t nArgument)
{
    return new T(pPanel, record, nArgument);
}

template <class T>
void RegisterControlClass(const char* pszClass)
{
    RegisterControlClass(pszClass, &MakeControl<T>, T::kRecordSize);
}

// The classes of this folder, registered once by the first lookup.
void RegisterUIControlClasses();

// Registers a class under its own name.
#define OSTREL_REGISTER_CONTROL(T) RegisterControlClass<T>(#T)
