/*
 * Keeps the program's registries of enumeration names, integer constants and classes, and gives
 * access to an object's published properties, events and component fields by name. GetTypeInfo
 * builds a class's record on first use by running its Publish, ancestors first, and GetPropList
 * merges the records along the parent chain into one cached list. Access by name finds a TPropInfo
 * in that list, checks its kind and then calls the accessor functions stored in it. Unknown names,
 * wrong kinds and read-only properties raise EPropertyError. Handlers and fields are not merged;
 * they are searched class by class, from the object's own class upwards.
 */
#include "platform/vcl/TypInfo.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Changes only a to z, so the bytes of multi-byte UTF-8 characters pass through untouched. The
// result is the key of ClassMap, which makes class lookup case-insensitive.
std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// A local static is constructed on first call, so classes can be registered from static
// initialisers in other source files whatever order those run in.
std::map<std::string, TClass>& ClassMap() {
  static std::map<std::string, TClass> map;
  return map;
}

// The records are held by pointer, so growth of the vector moves only the pointers and the
// addresses RegisterEnum has handed out stay valid.
std::vector<std::unique_ptr<TEnumInfo>>& EnumStore() {
  static std::vector<std::unique_ptr<TEnumInfo>> store;
  return store;
}

[[noreturn]] void UnknownProperty(const std::string& name) {
  throw EPropertyError("Unknown property: " + name);
}

[[noreturn]] void InvalidType(const std::string& name) {
  throw EPropertyError("Invalid property type: " + name);
}

// Never returns null: a missing property, and also a null Instance, ends in the "Unknown property"
// exception, so callers use the result without a test.
const TPropInfo* Require(TObject* Instance, const std::string& PropName) {
  const TPropInfo* p = GetPropInfo(Instance, PropName);
  if (!p) UnknownProperty(PropName);
  return p;
}

// The kinds whose value travels through GetOrd and SetOrd as an int64_t. Booleans are included,
// since they are published as tkEnumeration.
bool IsOrdinal(TTypeKind k) {
  return k == tkInteger || k == tkChar || k == tkEnumeration || k == tkSet || k == tkInt64;
}

}  // namespace

// ---------------------------------------------------------------------------------------
const TEnumInfo* RegisterEnum(const char* TypeName, std::initializer_list<const char*> Names,
                              int MinValue) {
  auto info = std::make_unique<TEnumInfo>();
  info->TypeName = TypeName;
  for (const char* n : Names) info->Names.emplace_back(n);
  info->MinValue = MinValue;
  EnumStore().push_back(std::move(info));
  return EnumStore().back().get();
}

const TIntConsts* RegisterIntConsts(const char* TypeName,
                                    std::initializer_list<std::pair<const char*, int64_t>> Map) {
  static std::vector<std::unique_ptr<TIntConsts>> store;
  auto consts = std::make_unique<TIntConsts>();
  consts->TypeName = TypeName;
  for (const auto& [name, value] : Map) consts->Map.emplace_back(name, value);
  store.push_back(std::move(consts));
  return store.back().get();
}

// Value is written only when a name matches; on false it keeps what the caller put there.
bool IdentToInt(const TIntConsts* Consts, const std::string& Ident, int64_t& Value) {
  if (!Consts) return false;
  for (const auto& [name, value] : Consts->Map)
    if (SameTextAscii(name, Ident)) {
      Value = value;
      return true;
    }
  return false;
}

// If several names share a value, the one registered first is returned.
bool IntToIdent(const TIntConsts* Consts, int64_t Value, std::string& Ident) {
  if (!Consts) return false;
  for (const auto& [name, value] : Consts->Map)
    if (value == Value) {
      Ident = name;
      return true;
    }
  return false;
}

const TEnumInfo* BooleanInfo() {
  static const TEnumInfo info{"Boolean", {"False", "True"}, 0, true};
  return &info;
}

std::string GetEnumName(const TEnumInfo* Info, int64_t Value) {
  // A value outside the names comes back as decimal text: with three names from ordinal 0, the
  // value 5 gives "5".
  if (!Info || Value < Info->MinValue || Value > Info->MaxValue()) return std::to_string(Value);
  return Info->Names[static_cast<size_t>(Value - Info->MinValue)];
}

int GetEnumValue(const TEnumInfo* Info, const std::string& Name) {
  if (!Info) return -1;
  for (size_t i = 0; i < Info->Names.size(); ++i)
    if (SameTextAscii(Info->Names[i], Name)) return Info->MinValue + static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------
void PublishComponentProperties(TClassTypeInfo& Info) {
  TClassBuilder<TComponent> P(Info);
  P.Int("Tag", &TComponent::Tag, &TComponent::SetTag, 0);
}

// ---------------------------------------------------------------------------------------
void RegisterClass(TClass Class) {
  if (!Class) return;
  // A later registration under the same name, compared without case, replaces the earlier one.
  ClassMap()[UpperAscii(Class->Name)] = Class;
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
  for (TClass c : Classes) RegisterClass(c);
}

void UnRegisterClass(TClass Class) {
  if (!Class) return;
  auto it = ClassMap().find(UpperAscii(Class->Name));
  // The entry is removed only if it still holds this class, so another class registered since
  // under the same name stays.
  if (it != ClassMap().end() && it->second == Class) ClassMap().erase(it);
}

TClass GetClass(const std::string& ClassName) {
  auto it = ClassMap().find(UpperAscii(ClassName));
  return it == ClassMap().end() ? nullptr : it->second;
}

TClass FindClass(const std::string& ClassName) {
  TClass c = GetClass(ClassName);
  if (!c) throw EClassNotFound("Class " + ClassName + " not found");
  return c;
}

std::vector<TClass> GetRegisteredClasses() {
  std::vector<TClass> classes;
  for (const auto& [name, cls] : ClassMap()) classes.push_back(cls);
  return classes;
}

TComponent* CreateComponentOfClass(TClass Class, TComponent* Owner) {
  const TClassTypeInfo* info = GetTypeInfo(Class);
  // The factory is set only for concrete TComponent descendants that can be constructed from an
  // owner. A null class has no type information and takes the same exit, named "nil" in the
  // message.
  if (!info || !info->CreateComponent)
    throw EClassNotFound(std::string("Class ") + (Class ? Class->Name : "nil") +
                         " cannot be created");
  return info->CreateComponent(Owner);
}

const TClassTypeInfo* GetTypeInfo(TClass Class) {
  if (!Class) return nullptr;
  if (Class->TypeInfo) return Class->TypeInfo;
  // The parent comes first because Redeclare, Withdraw and Republish in this class's Publish copy
  // the declarations of its ancestors.
  if (Class->Parent) GetTypeInfo(Class->Parent);
  auto* meta = const_cast<TMetaClass*>(Class);
  auto* info = new TClassTypeInfo;  // lives as long as the class record
  info->Class = Class;
  // The record is attached before Publish runs, so a nested request for the same class returns it,
  // still partly filled, instead of recursing without end.
  meta->TypeInfo = info;
  // A class without a Publish function still gets an empty record, but is not entered in the class
  // registry here.
  if (Class->Publish) {
    RegisterClass(Class);
    Class->Publish(*info);
  }
  return info;
}

const std::vector<const TPropInfo*>& GetPropList(TClass Class) {
  static const std::vector<const TPropInfo*> empty;
  const TClassTypeInfo* cinfo = GetTypeInfo(Class);
  if (!cinfo) return empty;
  auto* info = const_cast<TClassTypeInfo*>(cinfo);
  if (!info->AllPropsBuilt) {
    std::vector<const TPropInfo*> all;
    // Starting from a copy of the parent's list puts inherited properties first and leaves the
    // parent's own cached list unchanged.
    if (Class->Parent) all = GetPropList(Class->Parent);
    // The merged list keeps the addresses of elements of Props. Nothing may be added to Props once
    // the list is built, since growth of the vector would leave these pointers dangling.
    for (const TPropInfo& p : info->Props) {
      auto q = std::find_if(all.begin(), all.end(),
                            [&p](const TPropInfo* a) { return SameTextAscii(a->Name, p.Name); });
      if (p.Withdrawn) {
        if (q != all.end()) all.erase(q);  // the class no longer publishes it
      } else if (q != all.end()) {
        *q = &p;  // a descendant republishes the property (another default, say)
      } else {
        all.push_back(&p);
      }
    }
    info->AllProps = std::move(all);
    info->AllPropsBuilt = true;
  }
  return info->AllProps;
}

const TPropInfo* GetPropInfo(TClass Class, const std::string& PropName) {
  for (const TPropInfo* p : GetPropList(Class))
    if (SameTextAscii(p->Name, PropName)) return p;
  return nullptr;
}

const TPropInfo* FindDeclaredProp(TClass Class, const std::string& PropName) {
  for (TClass c = Class; c; c = c->Parent) {
    const TClassTypeInfo* info = GetTypeInfo(c);
    // Searched backwards, so that of two entries for one name in the same class the later wins.
    // Withdrawn entries are found too, which lets Republish copy a declaration that GetPropList
    // leaves out.
    for (auto p = info->Props.rbegin(); p != info->Props.rend(); ++p)
      if (SameTextAscii(p->Name, PropName)) return &*p;
  }
  return nullptr;
}

const TPropInfo* GetPropInfo(const TObject* Instance, const std::string& PropName) {
  return Instance ? GetPropInfo(Instance->ClassType(), PropName) : nullptr;
}

bool IsPublishedProp(const TObject* Instance, const std::string& PropName) {
  return GetPropInfo(Instance, PropName) != nullptr;
}

bool IsPublishedProp(TClass Class, const std::string& PropName) {
  return GetPropInfo(Class, PropName) != nullptr;
}

bool IsDefaultPropValue(TObject* Instance, const TPropInfo* Prop) {
  switch (Prop->Kind) {
    case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkInt64:
      // An ordinal property without a default never counts as being at its default, so it is
      // written whatever its value.
      return Prop->Default && Prop->GetOrd(Instance) == *Prop->Default;
    case tkFloat:
      return Prop->GetFloat(Instance) == Prop->FloatDefault.value_or(0.0L);
    case tkString:
      return Prop->GetStr(Instance) == Prop->StrDefault;
    case tkWString:
      return Prop->GetWStr(Instance).empty();
    case tkClass:
      // An owned object never counts as default, whatever its own properties hold; a component
      // reference does when it is null.
      return Prop->IsReference ? Prop->GetObj(Instance) == nullptr : false;
    case tkMethod:
      return !Prop->EventAssigned(Instance);
    default:
      return true;
  }
}

bool IsDefaultPropValue(TObject* Instance, const TPropInfo* Prop, TObject* Baseline) {
  // Both tests must pass. If the declared default is 0 and Baseline holds 5, an instance value of
  // 0 gives false and has to be written, or a reader starting from Baseline would leave 5.
  if (!IsDefaultPropValue(Instance, Prop)) return false;
  // The accessors cast the object to the publishing class without a check, so Baseline is read
  // only when its class is exactly that of Instance.
  if (!Baseline || Baseline->ClassType() != Instance->ClassType()) return true;
  switch (Prop->Kind) {
    case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkInt64:
      return Prop->GetOrd(Instance) == Prop->GetOrd(Baseline);
    case tkFloat:
      return Prop->GetFloat(Instance) == Prop->GetFloat(Baseline);
    case tkString:
      return Prop->GetStr(Instance) == Prop->GetStr(Baseline);
    case tkWString:
      return Prop->GetWStr(Instance) == Prop->GetWStr(Baseline);
    default:
      return true;
  }
}

bool IsStoredProp(TObject* Instance, const TPropInfo* Prop) {
  // The stored rule can only rule a property out; when it returns true, the value must still
  // differ from the default.
  if (Prop->StoredProc && !Prop->StoredProc(Instance)) return false;
  return !IsDefaultPropValue(Instance, Prop);
}

// ---------------------------------------------------------------------------------------
int64_t GetOrdProp(TObject* Instance, const TPropInfo* Prop) {
  // The kind is checked first because GetOrd is an empty function for the other kinds, and calling
  // it would throw std::bad_function_call.
  if (!IsOrdinal(Prop->Kind)) InvalidType(Prop->Name);
  return Prop->GetOrd(Instance);
}

void SetOrdProp(TObject* Instance, const TPropInfo* Prop, int64_t Value) {
  if (!IsOrdinal(Prop->Kind)) InvalidType(Prop->Name);
  if (!Prop->SetOrd) throw EPropertyError("Property " + Prop->Name + " is read-only");
  Prop->SetOrd(Instance, Value);
}

int64_t GetOrdProp(TObject* Instance, const std::string& PropName) {
  return GetOrdProp(Instance, Require(Instance, PropName));
}

void SetOrdProp(TObject* Instance, const std::string& PropName, int64_t Value) {
  SetOrdProp(Instance, Require(Instance, PropName), Value);
}

namespace {
std::string U16ToU8(const std::u16string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // Joins a surrogate pair into one code point: D83D DE00 gives 10000 + F400 + 200 = 1F600 in
    // hex. A lone surrogate is not joined and is encoded below as three bytes.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    // The lead byte carries the high bits and each following byte six more: U+00E9 becomes C3 A9.
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
    else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string U8ToU16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The sequence length comes from the top bits of the lead byte; 0 marks a byte that cannot
    // start a sequence.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = c;
    // A byte that starts no sequence, or one whose sequence runs past the end, becomes a single
    // character of its own value, and reading goes on at the next byte.
    if (len > 1 && i + len <= s.size()) {
      cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      i += len;
    } else {
      ++i;
    }
    // Code points above FFFF need two units: 1F600 less 10000 is F600, which splits into D83D and
    // DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}
}  // namespace

std::string GetStrProp(TObject* Instance, const TPropInfo* Prop) {
  if (Prop->Kind == tkString) return Prop->GetStr(Instance);
  if (Prop->Kind == tkWString) return U16ToU8(Prop->GetWStr(Instance));
  // InvalidType does not return, so no value is needed on this path.
  InvalidType(Prop->Name);
}

void SetStrProp(TObject* Instance, const TPropInfo* Prop, const std::string& Value) {
  if (Prop->Kind != tkString && Prop->Kind != tkWString) InvalidType(Prop->Name);
  if (Prop->ReadOnly) throw EPropertyError("Property " + Prop->Name + " is read-only");
  if (Prop->Kind == tkString) Prop->SetStr(Instance, Value);
  else Prop->SetWStr(Instance, U8ToU16(Value));
}

std::string GetStrProp(TObject* Instance, const std::string& PropName) {
  return GetStrProp(Instance, Require(Instance, PropName));
}

void SetStrProp(TObject* Instance, const std::string& PropName, const std::string& Value) {
  SetStrProp(Instance, Require(Instance, PropName), Value);
}

std::u16string GetWideStrProp(TObject* Instance, const std::string& PropName) {
  const TPropInfo* p = Require(Instance, PropName);
  if (p->Kind == tkWString) return p->GetWStr(Instance);
  return U8ToU16(GetStrProp(Instance, p));
}

void SetWideStrProp(TObject* Instance, const std::string& PropName, const std::u16string& Value) {
  const TPropInfo* p = Require(Instance, PropName);
  // A wide property without a setter also goes to SetStrProp, which raises the read-only error for
  // it.
  if (p->Kind == tkWString && p->SetWStr) p->SetWStr(Instance, Value);
  else SetStrProp(Instance, p, U16ToU8(Value));
}

long double GetFloatProp(TObject* Instance, const TPropInfo* Prop) {
  if (Prop->Kind != tkFloat) InvalidType(Prop->Name);
  return Prop->GetFloat(Instance);
}

void SetFloatProp(TObject* Instance, const TPropInfo* Prop, long double Value) {
  if (Prop->Kind != tkFloat) InvalidType(Prop->Name);
  if (!Prop->SetFloat) throw EPropertyError("Property " + Prop->Name + " is read-only");
  Prop->SetFloat(Instance, Value);
}

long double GetFloatProp(TObject* Instance, const std::string& PropName) {
  return GetFloatProp(Instance, Require(Instance, PropName));
}

void SetFloatProp(TObject* Instance, const std::string& PropName, long double Value) {
  SetFloatProp(Instance, Require(Instance, PropName), Value);
}

std::string GetEnumProp(TObject* Instance, const std::string& PropName) {
  const TPropInfo* p = Require(Instance, PropName);
  if (p->Kind != tkEnumeration) InvalidType(PropName);
  return GetEnumName(p->Enum, p->GetOrd(Instance));
}

void SetEnumProp(TObject* Instance, const std::string& PropName, const std::string& Value) {
  const TPropInfo* p = Require(Instance, PropName);
  if (p->Kind != tkEnumeration) InvalidType(PropName);
  int v = GetEnumValue(p->Enum, Value);
  if (v < 0) throw EPropertyError("Invalid property element: " + Value);
  // Going through SetOrdProp adds the read-only check.
  SetOrdProp(Instance, p, v);
}

std::string GetSetProp(TObject* Instance, const std::string& PropName, bool Brackets) {
  const TPropInfo* p = Require(Instance, PropName);
  if (p->Kind != tkSet) InvalidType(PropName);
  uint64_t bits = static_cast<uint64_t>(p->GetOrd(Instance));
  std::string out;
  for (int i = 0; i < 64; ++i)
    if (bits & (uint64_t(1) << i)) {
      if (!out.empty()) out += ',';
      // The bit number is the element's ordinal, so bits 0 and 2 give the names of ordinals 0 and
      // 2. A set bit beyond the names appears as its number.
      out += GetEnumName(p->Enum, i);
    }
  return Brackets ? "[" + out + "]" : out;
}

void SetSetProp(TObject* Instance, const std::string& PropName, const std::string& Value) {
  const TPropInfo* p = Require(Instance, PropName);
  if (p->Kind != tkSet) InvalidType(PropName);
  uint64_t bits = 0;
  std::string item;
  auto flush = [&] {
    // Brackets and blanks are trimmed from each item, so "[akLeft, akTop]" works although the
    // brackets sit on different items. For "[]" the first kept position is 1 and the last is 0, so
    // the item is skipped and the set is empty.
    size_t a = item.find_first_not_of(" \t[");
    size_t b = item.find_last_not_of(" \t]");
    if (a != std::string::npos && b != std::string::npos && a <= b) {
      std::string name = item.substr(a, b - a + 1);
      int v = GetEnumValue(p->Enum, name);
      if (v < 0 || v > 63) throw EPropertyError("Invalid property element: " + name);
      bits |= uint64_t(1) << v;
    }
    item.clear();
  };
  for (char c : Value) {
    if (c == ',') flush();
    else item += c;
  }
  // The last item has no comma after it and has to be added here.
  flush();
  // The property is set only after every item has been resolved, so an unknown name leaves the old
  // value in place.
  SetOrdProp(Instance, p, static_cast<int64_t>(bits));
}

TObject* GetObjectProp(TObject* Instance, const TPropInfo* Prop) {
  if (Prop->Kind != tkClass) InvalidType(Prop->Name);
  return Prop->GetObj(Instance);
}

TObject* GetObjectProp(TObject* Instance, const std::string& PropName) {
  return GetObjectProp(Instance, Require(Instance, PropName));
}

void SetObjectProp(TObject* Instance, const std::string& PropName, TObject* Value) {
  const TPropInfo* p = Require(Instance, PropName);
  if (p->Kind != tkClass) InvalidType(PropName);
  if (!p->SetObj) throw EPropertyError("Property " + PropName + " is read-only");
  // SetObj returns false when Value is not of the property's class. Null passes that test and
  // reaches the setter.
  if (!p->SetObj(Instance, Value)) throw EPropertyError("Invalid property value");
}

std::any GetMethodProp(TObject* Instance, const std::string& PropName) {
  const TPropInfo* p = Require(Instance, PropName);
  if (p->Kind != tkMethod) InvalidType(PropName);
  return p->GetEvent(Instance);
}

void SetMethodProp(TObject* Instance, const std::string& PropName, const std::any& Value) {
  const TPropInfo* p = Require(Instance, PropName);
  if (p->Kind != tkMethod) InvalidType(PropName);
  // An empty Value clears the event; a value holding another function type is refused and leaves
  // the event as it was.
  if (!p->SetEvent(Instance, Value))
    throw EPropertyError("Incompatible handler for " + PropName);
  // A handler assigned this way has no published name, so the name an earlier BindMethodProp
  // recorded is cleared.
  if (auto* persistent = dynamic_cast<TPersistent*>(Instance))
    persistent->SetBoundEventName(p->Name, "");
}

namespace {
const TMethodInfo* FindMethodInfo(TClass Class, const std::string& Method) {
  // The search starts at the class itself, so a descendant's handler hides an ancestor's of the
  // same name.
  for (TClass c = Class; c; c = c->Parent) {
    const TClassTypeInfo* info = GetTypeInfo(c);
    for (const TMethodInfo& m : info->Methods)
      if (SameTextAscii(m.Name, Method)) return &m;
  }
  return nullptr;
}
}  // namespace

bool HasMethod(TClass Class, const std::string& Method) {
  return FindMethodInfo(Class, Method) != nullptr;
}

std::any FindMethod(TObject* Root, const std::string& Method) {
  if (!Root) return {};
  const TMethodInfo* m = FindMethodInfo(Root->ClassType(), Method);
  // The returned value holds a plain pointer to Root, so it must not be called after Root is
  // destroyed.
  return m ? m->Bind(Root) : std::any();
}

void BindMethodProp(TPersistent* Instance, const std::string& PropName, TObject* Root,
                    const std::string& Method) {
  const TPropInfo* p = Require(Instance, PropName);
  if (p->Kind != tkMethod) InvalidType(PropName);
  const TMethodInfo* m = Root ? FindMethodInfo(Root->ClassType(), Method) : nullptr;
  if (!m)
    throw EPropertyError("Method " + Method + " not found in " +
                         (Root ? std::string(Root->ClassName()) : std::string("nil")));
  if (!p->SetEvent(Instance, m->Bind(Root)))
    throw EPropertyError("Method " + Method + " does not match the type of event " + p->Name);
  // Recorded last, so a failed binding keeps the earlier name, and in the spelling the handler was
  // declared with, not the caller's.
  Instance->SetBoundEventName(p->Name, m->Name);
}

const TFieldInfo* FindFieldInfo(TClass Class, const std::string& Name) {
  for (TClass c = Class; c; c = c->Parent) {
    const TClassTypeInfo* info = GetTypeInfo(c);
    for (const TFieldInfo& f : info->Fields)
      if (SameTextAscii(f.Name, Name)) return &f;
  }
  return nullptr;
}

void ClearFieldReference(TComponent* Owner, TComponent* Component) {
  if (!Owner || !Component || Component->Name().empty()) return;
  // Only classes whose type information is in use can have fields set by the reader.
  if (!Owner->ClassType()->TypeInfo) return;
  const TFieldInfo* f = FindFieldInfo(Owner->ClassType(), Component->Name());
  // The field is cleared only if it still points at this component; a field of the same name that
  // holds another one is left alone.
  if (f && f->Get(Owner) == Component) f->Set(Owner, nullptr);
}
