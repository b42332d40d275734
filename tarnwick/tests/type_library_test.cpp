// The type library (tarnwick.tlb beside the 32-bit DLL, tarnwick64.tlb
// beside the 64-bit one) as VB reads it, through oleaut32: every export that
// tarnwick.h declares, at the ordinal the module-definition file gives it,
// with the header's arguments in the types VB passes them as; the records
// with the header's layout; the result codes with zlib's values; and calls
// built from the library's descriptions alone (DispCallFunc) giving what the
// direct calls give. Nothing here comes from the table that writes the IDL.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <zlib.h>

#include "host_library.h"

namespace {

// Chosen at compile time, so one source serves both builds: the width of an address, the library's
// file name and the expected syskind all follow from it.
constexpr bool kWin64 = sizeof(void *) == 8;
// An address that VB passes or receives as a number (LongPtr in VBA7).
constexpr VARTYPE kAddress = kWin64 ? VT_I8 : VT_I4;

// ---------------------------------------------------------------------------
// What the header says, in the types of a type library

template <typename T> struct RecordName {
    // Null marks a type that is no record. plain_vt refuses to compile for a class type that stays
    // at null, and differs stops before its record check when Expect::record is null.
    static constexpr const char *value = nullptr;
};
template <> struct RecordName<Vec3> { static constexpr const char *value = "Vec3"; };
template <> struct RecordName<Particle> { static constexpr const char *value = "Particle"; };
template <> struct RecordName<ColorKey> { static constexpr const char *value = "ColorKey"; };
template <> struct RecordName<BillboardVertex> { static constexpr const char *value = "BillboardVertex"; };
template <> struct RecordName<BlendVertex> { static constexpr const char *value = "BlendVertex"; };

// A type as the library must describe it: vt, and for VT_PTR and VT_CARRAY
// the element's vt; record names the VT_USERDEFINED record (of vt or of the
// element) and record_size its size; elements counts a VT_CARRAY; writes is
// a pointer to non-const data ([in, out]).
struct Expect {
    // For example, a const Vec3 * argument is {VT_PTR, VT_USERDEFINED, "Vec3", sizeof(Vec3), 0,
    // false}, and a double is {VT_R8, VT_EMPTY, nullptr, 8, 0, false}.
    VARTYPE vt;
    VARTYPE element;
    const char *record;
    unsigned record_size;
    unsigned elements;
    bool writes;
};

// VB has no unsigned types: a uint32_t travels as a Long.
template <typename T> constexpr VARTYPE plain_vt()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, double>)
        return VT_R8;
    else if constexpr (std::is_same_v<U, float>)
        return VT_R4;
    else if constexpr (std::is_same_v<U, int32_t> || std::is_same_v<U, uint32_t>)
        return VT_I4;
    else if constexpr (std::is_void_v<U>)
        return VT_VOID;
    else {
        // The condition depends on U, so it fires only when a type falls through every branch
        // above. A new record in the header needs a RecordName specialization before this test
        // builds again.
        static_assert(RecordName<U>::value != nullptr, "a type of tarnwick.h this test does not know");
        return VT_USERDEFINED;
    }
}

template <typename T> constexpr unsigned size_of()
{
    // Standard C++ has no sizeof(void), yet an untyped pointer argument arrives here with void as
    // its target.
    if constexpr (std::is_void_v<T>)
        return 0;
    else
        return sizeof(T);
}

template <typename T> Expect plain()
{
    using U = std::remove_cv_t<T>;
    // VT_EMPTY as the element says there is nothing to look at behind the type, and a value passed
    // by copy is never [in, out].
    return {plain_vt<U>(), VT_EMPTY, RecordName<U>::value, size_of<U>(), 0, false};
}

// An argument: a number by value; an address as a pointer to what it points
// to (untyped bytes as void), but the two strings: 8-bit text as VB's
// String, which VB converts and passes (VT_LPSTR); 16-bit text as the
// address StrPtr gives, by value, as the VB kit declares it.
template <typename T> Expect argument()
{
    // The const that counts is the one on the target: Particle * gives writes = true, const
    // Particle * gives false. A const on the parameter itself is not part of a function's type and
    // never reaches this template.
    if constexpr (std::is_pointer_v<T>) {
        using P = std::remove_pointer_t<T>;
        using U = std::remove_cv_t<P>;
        // The two string cases must come before the general one, because plain_vt knows neither
        // char nor uint16_t and would stop the build. A uint8_t * would stop it too, so raw bytes
        // have to be void * in the header.
        if constexpr (std::is_same_v<U, char>)
            return {VT_LPSTR, VT_EMPTY, nullptr, 0, 0, false};
        else if constexpr (std::is_same_v<U, uint16_t>)
            return {kAddress, VT_EMPTY, nullptr, 0, 0, false};
        else
            return {VT_PTR, plain_vt<U>(), RecordName<U>::value, size_of<U>(), 0, !std::is_const_v<P>};
    } else {
        return plain<T>();
    }
}

// A result: a number, or an address as a number.
template <typename T> VARTYPE result()
{
    // The target's type is dropped here: whatever a returned pointer points to, the caller gets a
    // Long, or a LongLong in the 64-bit build.
    if constexpr (std::is_pointer_v<T>)
        return kAddress;
    else
        return plain_vt<T>();
}

template <typename T> Expect field()
{
    // Only the outer extent is taken off. A field with two dimensions would leave an array as E,
    // which plain_vt rejects at compile time.
    if constexpr (std::is_array_v<T>) {
        using E = std::remove_extent_t<T>;
        return {VT_CARRAY, plain_vt<E>(), RecordName<E>::value, size_of<E>(),
                static_cast<unsigned>(std::extent_v<T>), false};
    } else {
        return plain<T>();
    }
}

// One export as the library should describe it. params keeps the order of the C++ parameters,
// since the tests compare argument p of the library with params[p].
struct Declared {
    std::string name;
    VARTYPE result;
    std::vector<Expect> params;
};

template <typename F> struct Signature;
// Only this specialization is defined, so an export declared without noexcept, which is part of a
// function's type since C++17, fails to compile instead of being described wrongly. The pack
// expands in order, one Expect for each parameter.
template <typename R, typename... A> struct Signature<R TW_CALL(A...) noexcept> {
    static Declared of(const char *name) { return {name, result<R>(), {argument<A>()...}}; }
};

// decltype only reads the declaration; the function is neither called nor linked, so the test
// takes its address from the loaded DLL alone.
#define TW_DECLARED(fn) Signature<decltype(::fn)>::of(#fn)

const std::vector<Declared> &header_exports()
{
    // Written by hand, so an export added to the header must be added here too. The ordinal test
    // compares this list's size with the definition file and fails when one of them is behind.
    // Being static, it is built once and the returned reference stays valid.
    static const std::vector<Declared> exports = {
        TW_DECLARED(AxB), TW_DECLARED(AxBpCxD), TW_DECLARED(VBvertmix), TW_DECLARED(brefe),
        TW_DECLARED(VBvertmixA), TW_DECLARED(VBcompress), TW_DECLARED(VBdecompress),
        TW_DECLARED(VBVertexBlendA), TW_DECLARED(VBls), TW_DECLARED(VBrs), TW_DECLARED(VBhash),
        TW_DECLARED(VBhashW), TW_DECLARED(VBskelSetVertexSize), TW_DECLARED(VBskelSetMeshKeyFrame),
        TW_DECLARED(VBskelGetNewGroup), TW_DECLARED(VBtest), TW_DECLARED(VBPSysCreateBB),
        TW_DECLARED(VBPSysSpawn), TW_DECLARED(VBPSysRem), TW_DECLARED(VBPSysColor),
        TW_DECLARED(VBPSysCalc),
    };
    return exports;
}

// What the library may declare: every export of the header, and the VB
// kit's ...Ptr form of an export (VBPSysCreateBBPtr), the same export with
// every record and array passed as its address, by value.
std::map<std::string, Declared> library_forms()
{
    std::map<std::string, Declared> forms;
    // Each export goes in twice, under its own name and with Ptr added. An export without record
    // or array arguments gets a Ptr form with the same arguments, which the library may declare
    // but need not.
    for (const Declared &d : header_exports()) {
        forms[d.name] = d;
        Declared ptr = d;
        ptr.name += "Ptr";
        // A pointer to void keeps its VT_PTR in the Ptr form. Strings are already VT_LPSTR or an
        // address by value, so the first condition passes over them. The result type stays as it
        // was.
        for (Expect &e : ptr.params)
            if (e.vt == VT_PTR && e.element != VT_VOID)
                e = {kAddress, VT_EMPTY, nullptr, 0, 0, false};
        forms[ptr.name] = ptr;
    }
    return forms;
}

// The export of a form: VBPSysCreateBB for VBPSysCreateBBPtr.
std::string export_of(const std::string &form)
{
    // Full names are tried first, so an export is never shortened, even if its own name ended in
    // Ptr.
    for (const Declared &d : header_exports())
        if (form == d.name)
            return form;
    // Cuts the three letters of Ptr without checking them: VBPSysRemPtr gives VBPSysRem. A name
    // that is no form at all gives a string the caller must still look up, as the ordinal test
    // does before it uses the result.
    return form.substr(0, form.size() - 3);
}

struct Field {
    const char *name;
    size_t offset;
    Expect type;
};

// fields stands in declaration order, because the layout test pairs member i of the library with
// fields[i].
struct RecordLayout {
    const char *name;
    size_t size;
    std::vector<Field> fields;
};

// decltype of the member keeps an array's extent, which field needs for its element count; an
// expression that decayed to a pointer would lose it.
#define TW_FIELD(record, member) Field{#member, offsetof(record, member), field<decltype(record::member)>()}

const std::vector<RecordLayout> &header_records()
{
    static const std::vector<RecordLayout> records = {
        {"Vec3", sizeof(Vec3), {TW_FIELD(Vec3, x), TW_FIELD(Vec3, y), TW_FIELD(Vec3, z)}},
        {"Particle", sizeof(Particle),
         {TW_FIELD(Particle, position), TW_FIELD(Particle, velocity), TW_FIELD(Particle, angularVelocity),
          TW_FIELD(Particle, age), TW_FIELD(Particle, lifeSpan), TW_FIELD(Particle, alive)}},
        {"ColorKey", sizeof(ColorKey), {TW_FIELD(ColorKey, color), TW_FIELD(ColorKey, time)}},
        {"BillboardVertex", sizeof(BillboardVertex),
         {TW_FIELD(BillboardVertex, position), TW_FIELD(BillboardVertex, normal),
          TW_FIELD(BillboardVertex, diffuse), TW_FIELD(BillboardVertex, specular),
          TW_FIELD(BillboardVertex, texU), TW_FIELD(BillboardVertex, texV)}},
        {"BlendVertex", sizeof(BlendVertex), {TW_FIELD(BlendVertex, field), TW_FIELD(BlendVertex, carried)}},
    };
    return records;
}

// {name: ordinal} of the module-definition file this DLL was linked from.
std::map<std::string, unsigned> def_ordinals()
{
    std::map<std::string, unsigned> found;
    // A file that does not open yields no lines and so an empty map, which the caller's size check
    // reports with the file's path.
    std::ifstream in(TW_DEF_FILE);
    // The whole line must match: a name, an optional @bytes decoration that is matched but not
    // kept, white space, then @ordinal. "Name@8 @3" gives Name = 3. A line without an ordinal,
    // such as EXPORTS, is passed over, and so is one with anything after the number.
    const std::regex line(R"(\s*(\w+)(?:@\d+)?\s+@(\d+)\s*)");
    std::smatch m;
    for (std::string text; std::getline(in, text);) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (std::regex_match(text, m, line))
            found[m[1]] = static_cast<unsigned>(std::stoul(m[2]));
    }
    return found;
}

// VB's names compare without regard to case. A VB name may carry a prefix
// before the header's (keyTime for time), so it must end with it.
std::string lower(std::string s)
{
    // tolower is undefined for negative values other than EOF, and a char above 0x7F is negative
    // where char is signed, hence the cast.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool ends_with_name(const std::string &vb, const std::string &c)
{
    const std::string a = lower(vb), b = lower(c);
    // The size test comes first because the subtraction is unsigned and would wrap for a shorter
    // a. For keyTime and time it compares from 7 - 4 = 3, "time" with "time". Equal names compare
    // from 0.
    return a.size() >= b.size() && a.compare(a.size() - b.size(), b.size(), b) == 0;
}

// ---------------------------------------------------------------------------
// Reading the type library

std::string narrow(BSTR s)
{
    // Keeps the low byte of each character, which is exact for the ASCII names expected here. A
    // null BSTR and an empty one both give "", so a test that must tell them apart looks at the
    // pointer itself.
    std::string out;
    for (UINT i = 0; s != nullptr && i < SysStringLen(s); ++i)
        out += static_cast<char>(s[i]);
    return out;
}

// Owns one string that a COM call writes through &x.s. Use a new Bstr for each call, since a
// second write would lose the first string, and do not copy one, since both copies would free it.
struct Bstr {
    BSTR s = nullptr;
    ~Bstr() { SysFreeString(s); }
    std::string str() const { return narrow(s); }
};

// Owns one COM reference, written through &x.p by the call that returns it, so no AddRef is made
// here. Copying is deleted because two owners would release the same reference twice.
template <typename T> struct Com {
    T *p = nullptr;
    Com() = default;
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    ~Com()
    {
        if (p != nullptr)
            p->Release();
    }
    T *operator->() const { return p; }
};

std::wstring library_path()
{
    // A null module means the running program, so the library is looked for in the folder of the
    // test executable and not in the current directory. Cutting after the last separator keeps the
    // separator itself.
    wchar_t exe[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring path(exe, n);
    path.resize(path.find_last_of(L"\\/") + 1);
    return path + (kWin64 ? L"tarnwick64.tlb" : L"tarnwick.tlb");
}

// Holds the DLL and its type library open for each test. infos_ gives every type by name, and the
// pointers that info() and module() return are borrowed from it: do not release them, and do not
// keep them past TearDown.
class TypeLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These assertions are fatal, and googletest skips the test body after a fatal failure in
        // SetUp, so the tests may use dll_ and lib_ without checking them again.
        ASSERT_TRUE(dll_.loaded());
        // REGKIND_NONE reads the file without registering it, so a test run leaves the registry as
        // it was.
        ASSERT_EQ(LoadTypeLibEx(library_path().c_str(), REGKIND_NONE, &lib_.p), S_OK);
        for (UINT i = 0; i < lib_->GetTypeInfoCount(); ++i) {
            ITypeInfo *info = nullptr;
            ASSERT_EQ(lib_->GetTypeInfo(i, &info), S_OK);
            Bstr name;
            info->GetDocumentation(MEMBERID_NIL, &name.s, nullptr, nullptr, nullptr);
            // The map takes over the reference that GetTypeInfo returned, and TearDown gives it
            // back.
            infos_[name.str()] = info;
        }
    }

    void TearDown() override
    {
        for (auto &entry : infos_)
            entry.second->Release();
    }

    ITypeInfo *info(const std::string &name) const
    {
        const auto it = infos_.find(name);
        return it == infos_.end() ? nullptr : it->second;
    }

    // The one module of the library.
    ITypeInfo *module() const
    {
        // Gives null when there is no module, so callers check it. That there is exactly one is
        // asserted by the test of the library's kinds.
        for (const auto &entry : infos_)
            if (kind(entry.second) == TKIND_MODULE)
                return entry.second;
        return nullptr;
    }

    static TYPEKIND kind(ITypeInfo *info)
    {
        TYPEATTR *attr = nullptr;
        info->GetTypeAttr(&attr);
        // The kind is copied out first because ReleaseTypeAttr ends the life of attr. The same
        // order holds wherever a TYPEATTR, FUNCDESC or VARDESC is read in these tests.
        const TYPEKIND k = attr->typekind;
        info->ReleaseTypeAttr(attr);
        return k;
    }

    // Compares one TYPEDESC with what the header wants; "" when they agree.
    static std::string differs(ITypeInfo *owner, const TYPEDESC &d, const Expect &want)
    {
        // Must come first: lptdesc, lpadesc and hreftype share a union in TYPEDESC, and vt alone
        // says which of them may be read. Returning text instead of asserting lets the caller add
        // the argument or field it was checking.
        if (d.vt != want.vt)
            return "vt " + std::to_string(d.vt) + ", the header wants " + std::to_string(want.vt);
        const TYPEDESC *inner = &d;
        if (d.vt == VT_PTR) {
            inner = d.lptdesc;
        } else if (d.vt == VT_CARRAY) {
            const ARRAYDESC *a = d.lpadesc;
            // One dimension counted from 0 is required, with exactly the header's number of
            // elements: an extent of 6 must appear as 0 To 5.
            if (a->cDims != 1 || a->rgbounds[0].lLbound != 0 || a->rgbounds[0].cElements != want.elements)
                return "an array of other bounds than 0 To " + std::to_string(want.elements - 1);
            inner = &a->tdescElem;
        }
        // For a plain type inner is still d, whose vt was compared above. Its wanted element is
        // VT_EMPTY, so comparing it again would report a difference that is none.
        if (inner != &d && inner->vt != want.element)
            return "element vt " + std::to_string(inner->vt) + ", the header wants " + std::to_string(want.element);
        if (want.record == nullptr)
            return "";
        Com<ITypeInfo> ref;
        // hreftype has a meaning only within the type info that the TYPEDESC came from, so owner
        // must be the module for an argument and the record for a field.
        if (owner->GetRefTypeInfo(inner->hreftype, &ref.p) != S_OK)
            return "no record behind the reference";
        Bstr name;
        ref->GetDocumentation(MEMBERID_NIL, &name.s, nullptr, nullptr, nullptr);
        TYPEATTR *attr = nullptr;
        ref->GetTypeAttr(&attr);
        // An alias of the same name fails here, since its kind is TKIND_ALIAS. The answer is
        // worked out before attr is released.
        const bool record = attr->typekind == TKIND_RECORD && attr->cbSizeInstance == want.record_size;
        ref->ReleaseTypeAttr(attr);
        if (name.str() != want.record || !record)
            return "the record " + name.str() + ", the header wants " + want.record + " of " +
                   std::to_string(want.record_size) + " bytes";
        return "";
    }

    // Members are destroyed in reverse order, so the DLL outlives the library's interface. The raw
    // pointers in infos_ are already released by then, in TearDown.
    tw_test::HostLibrary dll_;
    Com<ITypeLib> lib_;
    std::map<std::string, ITypeInfo *> infos_;
};

TEST_F(TypeLibrary, NamesTheLibraryAtVersionOneForThisWindows)
{
    TLIBATTR *attr = nullptr;
    ASSERT_EQ(lib_->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(attr->syskind, kWin64 ? SYS_WIN64 : SYS_WIN32);
    EXPECT_EQ(attr->wMajorVerNum, 1);
    EXPECT_EQ(attr->wMinorVerNum, 0);
    EXPECT_EQ(attr->lcid, 0u);
    lib_->ReleaseTLibAttr(attr);
    Bstr help;
    // Index -1 asks for the documentation of the library itself and not of one of its types.
    ASSERT_EQ(lib_->GetDocumentation(-1, nullptr, &help.s, nullptr, nullptr), S_OK);
    EXPECT_NE(help.str().find("tarnwick"), std::string::npos) << help.str();

    // One module, the five records and the enum of result codes; nothing
    // else (no alias that VB would show), each with a GUID of its own.
    std::map<TYPEKIND, int> kinds;
    std::set<std::string> guids;
    for (const auto &[name, info] : infos_) {
        TYPEATTR *a = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&a), S_OK);
        ++kinds[a->typekind];
        EXPECT_TRUE(a->guid != GUID{}) << name;
        // GUID has no ordering for a std::set, so its 16 bytes serve as a string key. Two types
        // with one GUID would make the set smaller than infos_.
        guids.insert(std::string(reinterpret_cast<const char *>(&a->guid), sizeof a->guid));
        info->ReleaseTypeAttr(a);
    }
    EXPECT_EQ(kinds, (std::map<TYPEKIND, int>{{TKIND_ENUM, 1}, {TKIND_RECORD, 5}, {TKIND_MODULE, 1}}));
    EXPECT_EQ(guids.size(), infos_.size());
}

// A document keeps its reference by the library's GUID and version, and
// 32-bit and 64-bit Office find their own library under them: the other
// Windows's library (when its build is there) has the same GUIDs for the
// same names.
TEST_F(TypeLibrary, TheOtherWindowsLibraryHasTheSameGuids)
{
    const std::string path = TW_OTHER_TLB;
    // Widens byte by byte, which is right for a path in ASCII only.
    const std::wstring other(path.begin(), path.end());
    if (GetFileAttributesW(other.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << path << " is not built";
    Com<ITypeLib> lib;
    ASSERT_EQ(LoadTypeLibEx(other.c_str(), REGKIND_NONE, &lib.p), S_OK);
    TLIBATTR *mine = nullptr, *theirs = nullptr;
    ASSERT_EQ(lib_->GetLibAttr(&mine), S_OK);
    ASSERT_EQ(lib->GetLibAttr(&theirs), S_OK);
    EXPECT_TRUE(mine->guid == theirs->guid);
    EXPECT_EQ(theirs->syskind, kWin64 ? SYS_WIN32 : SYS_WIN64);
    EXPECT_EQ(theirs->wMajorVerNum, mine->wMajorVerNum);
    EXPECT_EQ(theirs->wMinorVerNum, mine->wMinorVerNum);
    lib_->ReleaseTLibAttr(mine);
    lib->ReleaseTLibAttr(theirs);
    // With equal counts, finding each name of the other library in this one is enough; no second
    // pass the other way is needed.
    ASSERT_EQ(lib->GetTypeInfoCount(), infos_.size());
    for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
        Com<ITypeInfo> info;
        ASSERT_EQ(lib->GetTypeInfo(i, &info.p), S_OK);
        Bstr name;
        info->GetDocumentation(MEMBERID_NIL, &name.s, nullptr, nullptr, nullptr);
        // this-> is needed because the local variable info hides the method. The result is
        // borrowed and so not wrapped in Com.
        ITypeInfo *same = this->info(name.str());
        ASSERT_NE(same, nullptr) << name.str() << " only in " << path;
        TYPEATTR *a = nullptr, *b = nullptr;
        info->GetTypeAttr(&a);
        same->GetTypeAttr(&b);
        EXPECT_TRUE(a->guid == b->guid) << name.str();
        EXPECT_EQ(a->typekind, b->typekind) << name.str();
        info->ReleaseTypeAttr(a);
        same->ReleaseTypeAttr(b);
    }
}

TEST_F(TypeLibrary, EveryExportWithTheHeadersArgumentsAndAHelpString)
{
    ITypeInfo *mod = module();
    ASSERT_NE(mod, nullptr);
    TYPEATTR *attr = nullptr;
    ASSERT_EQ(mod->GetTypeAttr(&attr), S_OK);
    const WORD functions = attr->cFuncs;
    mod->ReleaseTypeAttr(attr);

    const std::map<std::string, Declared> declared = library_forms();
    std::set<std::string> seen;
    for (WORD i = 0; i < functions; ++i) {
        FUNCDESC *fd = nullptr;
        ASSERT_EQ(mod->GetFuncDesc(i, &fd), S_OK);
        Bstr name, help;
        mod->GetDocumentation(fd->memid, &name.s, &help.s, nullptr, nullptr);
        const std::string fn = name.str();
        SCOPED_TRACE(fn);
        EXPECT_TRUE(seen.insert(fn).second) << "twice in the library";
        const auto it = declared.find(fn);
        if (it == declared.end()) {
            ADD_FAILURE() << "not an export of tarnwick.h, nor the ...Ptr form of one";
            // The loop goes on to the next function so that one run reports every stray name; the
            // FUNCDESC has to be given back before that.
            mod->ReleaseFuncDesc(fd);
            continue;
        }
        const Declared &want = it->second;
        // Every export is a standard call, also where x86-64 knows only one.
        EXPECT_EQ(fd->callconv, CC_STDCALL);
        EXPECT_EQ(fd->funckind, FUNC_STATIC);
        EXPECT_EQ(fd->invkind, INVOKE_FUNC);
        EXPECT_EQ(fd->cParamsOpt, 0);
        EXPECT_EQ(fd->elemdescFunc.tdesc.vt, want.result);
        // Fatal, because the loop below indexes want.params with the library's own count.
        ASSERT_EQ(fd->cParams, static_cast<SHORT>(want.params.size()));
        for (SHORT p = 0; p < fd->cParams; ++p) {
            const ELEMDESC &e = fd->lprgelemdescParam[p];
            EXPECT_EQ(differs(mod, e.tdesc, want.params[p]), "") << "argument " << p;
            // The flags are compared for equality, so an argument marked optional or as a return
            // value fails as well.
            const USHORT flags = want.params[p].writes ? PARAMFLAG_FIN | PARAMFLAG_FOUT : PARAMFLAG_FIN;
            EXPECT_EQ(e.paramdesc.wParamFlags, flags) << "argument " << p;
        }
        // Names for the function and each argument, all different to VB.
        BSTR names[16] = {};
        UINT count = 0;
        ASSERT_EQ(mod->GetNames(fd->memid, names, 16, &count), S_OK);
        EXPECT_EQ(count, static_cast<UINT>(fd->cParams) + 1);
        std::set<std::string> distinct;
        for (UINT n = 0; n < count; ++n) {
            EXPECT_FALSE(narrow(names[n]).empty());
            // Lowered before the comparison, since VB would take Count and count for one name.
            distinct.insert(lower(narrow(names[n])));
            SysFreeString(names[n]);
        }
        EXPECT_EQ(distinct.size(), count);
        // A help string for the Object Browser: the header's one line on it.
        const std::string line = help.str();
        // rfind from position 0 can match only at the start, so this asks that the line begin with
        // the function's name and a space. A Ptr form must begin with its own name.
        EXPECT_EQ(line.rfind(fn + " ", 0), 0u) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        mod->ReleaseFuncDesc(fd);
    }
    // Only the header's names are required. The loop above accepts a Ptr form but its absence is
    // no failure.
    for (const Declared &d : header_exports())
        EXPECT_EQ(seen.count(d.name), 1u) << d.name << " is not in the library";
}

TEST_F(TypeLibrary, EveryEntryIsTheOrdinalOfTheDefinitionFileAndBindsToTheLoadedDll)
{
    const std::map<std::string, unsigned> ordinals = def_ordinals();
    ASSERT_EQ(ordinals.size(), header_exports().size()) << TW_DEF_FILE;
    ITypeInfo *mod = module();
    ASSERT_NE(mod, nullptr);
    TYPEATTR *attr = nullptr;
    ASSERT_EQ(mod->GetTypeAttr(&attr), S_OK);
    const WORD functions = attr->cFuncs;
    mod->ReleaseTypeAttr(attr);
    std::set<std::string> bound_exports;
    for (WORD i = 0; i < functions; ++i) {
        FUNCDESC *fd = nullptr;
        ASSERT_EQ(mod->GetFuncDesc(i, &fd), S_OK);
        const MEMBERID id = fd->memid;
        mod->ReleaseFuncDesc(fd);
        Bstr name;
        mod->GetDocumentation(id, &name.s, nullptr, nullptr, nullptr);
        SCOPED_TRACE(name.str());
        const std::string fn = export_of(name.str());
        // Fatal, because ordinals.at below would throw for a name that is missing.
        ASSERT_EQ(ordinals.count(fn), 1u) << fn << " is not in " << TW_DEF_FILE;
        const unsigned ordinal = ordinals.at(fn);
        // A plain form and its Ptr form add the same export, so the set ends up as large as the
        // ordinals only when every export has at least one entry.
        bound_exports.insert(fn);
        Bstr dll, entry;
        WORD number = 0;
        ASSERT_EQ(mod->GetDllEntry(id, INVOKE_FUNC, &dll.s, &entry.s, &number), S_OK);
        EXPECT_EQ(dll.str(), "tarnwick.dll");
        EXPECT_EQ(entry.s, nullptr) << "an entry by name: " << entry.str();
        EXPECT_EQ(number, ordinal);
        // oleaut32 binds the entry as VB does, to the tarnwick.dll loaded.
        void *bound = nullptr;
        ASSERT_EQ(mod->AddressOfMember(id, INVOKE_FUNC, &bound), S_OK);
        // Compared by ordinal and by name: a definition file that no longer fits the DLL shows up
        // here, and so does a binding to another copy of tarnwick.dll.
        EXPECT_EQ(bound, dll_.ordinal(ordinal));
        EXPECT_EQ(bound, dll_.symbol(fn.c_str()));
    }
    EXPECT_EQ(bound_exports.size(), ordinals.size());
}

TEST_F(TypeLibrary, RecordsHaveTheHeadersLayout)
{
    for (const RecordLayout &want : header_records()) {
        SCOPED_TRACE(want.name);
        ITypeInfo *rec = info(want.name);
        ASSERT_NE(rec, nullptr) << "not in the library";
        TYPEATTR *attr = nullptr;
        ASSERT_EQ(rec->GetTypeAttr(&attr), S_OK);
        EXPECT_EQ(attr->typekind, TKIND_RECORD);
        EXPECT_EQ(attr->cbSizeInstance, want.size);
        EXPECT_EQ(attr->cbAlignment, 4);
        ASSERT_EQ(attr->cVars, want.fields.size());
        rec->ReleaseTypeAttr(attr);
        for (UINT i = 0; i < want.fields.size(); ++i) {
            const Field &f = want.fields[i];
            VARDESC *vd = nullptr;
            // Members are taken by index, so the library must list them in the header's order. The
            // fatal count check above keeps i within both lists.
            ASSERT_EQ(rec->GetVarDesc(i, &vd), S_OK);
            Bstr name;
            rec->GetDocumentation(vd->memid, &name.s, nullptr, nullptr, nullptr);
            EXPECT_TRUE(ends_with_name(name.str(), f.name)) << "member " << i << " is " << name.str()
                                                            << ", the header's field " << f.name;
            EXPECT_EQ(vd->varkind, VAR_PERINSTANCE) << f.name;
            // oInst lies in a union with lpvarValue and is the byte offset only for
            // VAR_PERINSTANCE, which the line above checks.
            EXPECT_EQ(vd->oInst, f.offset) << f.name;
            EXPECT_EQ(differs(rec, vd->elemdescVar.tdesc, f.type), "") << f.name;
            rec->ReleaseVarDesc(vd);
        }
    }
}

TEST_F(TypeLibrary, ResultCodesAreZlibs)
{
    // Keyed by value, so each code is looked up by its number and then checked for its name. The
    // sizes must match too, so a zlib code not listed here, such as Z_STREAM_END, would fail if
    // the enum had it.
    const std::map<int, std::string> zlib = {
        {Z_OK, "OK"}, {Z_NEED_DICT, "NEED_DICT"}, {Z_STREAM_ERROR, "STREAM_ERROR"},
        {Z_DATA_ERROR, "DATA_ERROR"}, {Z_MEM_ERROR, "MEM_ERROR"}, {Z_BUF_ERROR, "BUF_ERROR"},
        {Z_VERSION_ERROR, "VERSION_ERROR"},
    };
    ITypeInfo *codes = nullptr;
    for (const auto &entry : infos_)
        if (kind(entry.second) == TKIND_ENUM)
            codes = entry.second;
    ASSERT_NE(codes, nullptr);
    TYPEATTR *attr = nullptr;
    ASSERT_EQ(codes->GetTypeAttr(&attr), S_OK);
    const WORD count = attr->cVars;
    codes->ReleaseTypeAttr(attr);
    std::map<int, std::string> found;
    for (WORD i = 0; i < count; ++i) {
        VARDESC *vd = nullptr;
        ASSERT_EQ(codes->GetVarDesc(i, &vd), S_OK);
        Bstr name;
        codes->GetDocumentation(vd->memid, &name.s, nullptr, nullptr, nullptr);
        EXPECT_EQ(vd->varkind, VAR_CONST) << name.str();
        VARIANT value;
        VariantInit(&value);
        // A constant may be stored in another integer type, so it is converted to a Long before it
        // is compared.
        ASSERT_EQ(VariantChangeType(&value, vd->lpvarValue, 0, VT_I4), S_OK);
        EXPECT_TRUE(found.emplace(V_I4(&value), name.str()).second) << "the value twice: " << name.str();
        codes->ReleaseVarDesc(vd);
    }
    ASSERT_EQ(found.size(), zlib.size());
    for (const auto &[value, zname] : zlib) {
        std::string plain;
        // The enum's names are compared without underscores: NEED_DICT becomes NEEDDICT, which a
        // name ending in NeedDict matches once case is ignored.
        for (char c : zname)
            if (c != '_')
                plain += c;
        // count is asked first, since found[value] would insert an empty name for a missing code.
        EXPECT_TRUE(found.count(value) && ends_with_name(found[value], plain))
            << "Z_" << zname << " = " << value << " is " << (found.count(value) ? found[value] : "missing");
    }
}

// ---------------------------------------------------------------------------
// Calls made from the library's descriptions

// An argument as the host holds it; DispCallFunc receives it converted to
// the type that the library declares, as VB converts it.
struct Arg {
    // Holds either a number or an address; a null address reads as the number 0. The int
    // constructor is needed because a literal 0 would otherwise convert equally well to double and
    // to a pointer. Every int32_t fits a double exactly, INT32_MIN included.
    double number = 0;
    const void *address = nullptr;
    Arg(double d) : number(d) {}
    Arg(int i) : number(i) {}
    Arg(const void *p) : address(p) {}
};

// Adds a call path that knows only what the library says. Each test makes the same call through
// call() and through a pointer bound with TW_BIND, and compares the two.
class TypeLibraryCalls : public TypeLibrary {
protected:
    // Calls fn through DispCallFunc with the calling convention, argument
    // and result types of its FUNCDESC, at the address oleaut32 binds.
    VARIANT call(const char *fn, std::vector<Arg> args)
    {
        VARIANT result;
        VariantInit(&result);
        ITypeInfo *mod = module();
        std::wstring wide(fn, fn + std::strlen(fn));
        LPOLESTR names[] = {wide.data()};
        MEMBERID id = MEMBERID_NIL;
        if (mod == nullptr || mod->GetIDsOfNames(names, 1, &id) != S_OK) {
            ADD_FAILURE() << fn << " is not in the library";
            return result;
        }
        void *address = nullptr;
        EXPECT_EQ(mod->AddressOfMember(id, INVOKE_FUNC, &address), S_OK);
        UINT index = 0;
        // GetFuncDesc takes an index and not a MEMBERID, so the functions are searched for the id.
        // The call fails past the last index, which ends the loop, and the empty VARIANT is
        // returned.
        for (;; ++index) {
            FUNCDESC *fd = nullptr;
            if (mod->GetFuncDesc(index, &fd) != S_OK)
                return result;
            const bool found = fd->memid == id;
            mod->ReleaseFuncDesc(fd);
            if (found)
                break;
        }
        FUNCDESC *fd = nullptr;
        mod->GetFuncDesc(index, &fd);
        if (fd->cParams != static_cast<SHORT>(args.size())) {
            ADD_FAILURE() << fn << " takes " << fd->cParams << " arguments in the library";
            mod->ReleaseFuncDesc(fd);
            return result;
        }
        std::vector<VARIANT> values(args.size());
        // Holds pointers into values, which is why values gets its full size at once and must not
        // grow afterwards.
        std::vector<VARIANTARG *> pointers(args.size());
        std::vector<VARTYPE> types(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            VARIANT &v = values[i];
            std::memset(&v, 0, sizeof v);
            const Arg &a = args[i];
            // The library's type decides the conversion, not the kind of Arg. The 0.75 given to a
            // VT_R8 argument stays a double, while a VT_R4 argument gets it as a float.
            switch (fd->lprgelemdescParam[i].tdesc.vt) {
            case VT_R8: V_VT(&v) = VT_R8; V_R8(&v) = a.number; break;
            case VT_R4: V_VT(&v) = VT_R4; V_R4(&v) = static_cast<float>(a.number); break;
            case VT_I4:
                V_VT(&v) = VT_I4;
                // In the 32-bit build an address by value is declared VT_I4, as for VBhashW's
                // text, and fits the Long whole.
                V_I4(&v) = a.address ? static_cast<LONG>(reinterpret_cast<intptr_t>(a.address))
                                     : static_cast<LONG>(a.number);
                break;
            case VT_I8:
                V_VT(&v) = VT_I8;
                V_I8(&v) = a.address ? reinterpret_cast<intptr_t>(a.address) : static_cast<LONGLONG>(a.number);
                break;
            // Covers VT_PTR and VT_LPSTR. With VT_BYREF, DispCallFunc passes the pointer itself,
            // so the callee sees the caller's own memory and can write to it.
            default: // an address, passed as one
                V_VT(&v) = VT_BYREF | VT_UI1;
                V_BYREF(&v) = const_cast<void *>(a.address);
                break;
            }
            types[i] = V_VT(&v);
            pointers[i] = &v;
        }
        // With a null instance the second argument is the function's address and not an offset
        // into a vtable. The calling convention and the result type come from the FUNCDESC, so a
        // wrong one in the library would spoil the call.
        const HRESULT hr = DispCallFunc(nullptr, reinterpret_cast<ULONG_PTR>(address), fd->callconv,
                                        fd->elemdescFunc.tdesc.vt, static_cast<UINT>(args.size()),
                                        types.data(), pointers.data(), &result);
        EXPECT_EQ(hr, S_OK) << fn;
        mod->ReleaseFuncDesc(fd);
        return result;
    }

    // Compares bits because == would call -0.0 and 0.0 equal and would never match a NaN.
    static bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
};

TEST_F(TypeLibraryCalls, ScalarHelpersAndHashingGiveWhatTheDirectCallsGive)
{
    const auto axb = TW_BIND(dll_, AxB);
    const auto axbpcxd = TW_BIND(dll_, AxBpCxD);
    const auto brefe = TW_BIND(dll_, brefe);
    const auto ls = TW_BIND(dll_, VBls);
    const auto rs = TW_BIND(dll_, VBrs);
    const auto hash = TW_BIND(dll_, VBhash);
    const auto hashw = TW_BIND(dll_, VBhashW);

    const double inf = std::numeric_limits<double>::infinity();
    // The rows include a signed zero, products beyond the range of a double (1e308 * 10) and
    // infinity times 0, which is a NaN.
    const struct { double a, b, c, d; } products[] = {
        {1.5, -2, 2, 3}, {0.1, 0.2, 0.3, 0.4}, {-0.0, 5, 0, 0}, {1e308, 10, -1e308, 10}, {inf, 0, 1, 1},
    };
    for (const auto &p : products) {
        SCOPED_TRACE(p.a);
        VARIANT product = call("AxB", {p.a, p.b});
        EXPECT_EQ(V_VT(&product), VT_R8);
        EXPECT_TRUE(same_bits(V_R8(&product), axb(p.a, p.b)));
        VARIANT sum = call("AxBpCxD", {p.a, p.b, p.c, p.d});
        EXPECT_EQ(V_VT(&sum), VT_R8);
        EXPECT_TRUE(same_bits(V_R8(&sum), axbpcxd(p.a, p.b, p.c, p.d)));
        for (const double stored : {p.a, p.b * p.c}) {
            VARIANT read = call("brefe", {&stored});
            EXPECT_TRUE(same_bits(V_R8(&read), brefe(&stored))) << stored;
            EXPECT_TRUE(same_bits(V_R8(&read), stored)) << stored;
        }
    }

    // 31, 32 and 33 lie around the width of a Long and -1 is below any valid count. The expected
    // value is always what the direct call gives, so this test fixes no result of its own for
    // them.
    const struct { int32_t value, count; } shifts[] = {{1, 31}, {1, 32}, {1, 33}, {1, -1}, {-1, 1}, {0x12345678, 4}};
    for (const auto &s : shifts) {
        VARIANT left = call("VBls", {&s.value, &s.count});
        VARIANT right = call("VBrs", {&s.value, &s.count});
        EXPECT_EQ(V_VT(&left), VT_I4);
        EXPECT_EQ(V_I4(&left), ls(&s.value, &s.count)) << s.value << " << " << s.count;
        EXPECT_EQ(V_I4(&right), rs(&s.value, &s.count)) << s.value << " << " << s.count;
    }

    const char *texts[] = {"tarnwick", "", "The quick brown fox", "\xff\x80 high bytes", nullptr};
    for (const char *text : texts) {
        // 5 texts by 10 sizes, 50 calls, with a null text, a negative size and both ends of a Long
        // among them.
        for (const int32_t size : {1, 7, 256, 257, 1000, 65536, 70000, -300, INT32_MAX, INT32_MIN}) {
            VARIANT slot = call("VBhash", {text, size});
            EXPECT_EQ(V_I4(&slot), hash(text, size)) << (text ? text : "(null)") << " in " << size;
        }
    }
    // 0x141 does not fit in a byte, so a text narrowed on its way to the function would lose part
    // of it. The 0 ends the text.
    const uint16_t wide[] = {'t', 'a', 'r', 0x141, 'w', 0};
    for (const int32_t size : {13, 256, 65536}) {
        VARIANT slot = call("VBhashW", {wide, size});
        EXPECT_EQ(V_I4(&slot), hashw(wide, size)) << size;
    }
}

TEST_F(TypeLibraryCalls, ParticleMotionAndBlendingGiveWhatTheDirectCallsGive)
{
    const auto calc = TW_BIND(dll_, VBPSysCalc);
    // Live and dead records are mixed, and the last has a lifeSpan of 0, so more than the ordinary
    // case is compared.
    Particle pool[3] = {
        {{1, 2, 3}, {0.5f, -1, 2}, {0.1f, 0.2f, 0.3f}, 0.25f, 2, 1},
        {{-4, 0.125f, 9}, {3, 3, -3}, {1.5f, 0, -0.75f}, 0.9f, 0.5f, 0},
        {{1e3f, -1e-3f, 0}, {0, 0, 0}, {3.1f, 2.2f, 1.3f}, 1.5f, 0, 1},
    };
    Particle direct[3];
    // The function changes the records in place, so each of the two calls needs its own copy of
    // the same starting bytes.
    std::memcpy(direct, pool, sizeof pool);
    const Vec3 acceleration{0, -9.81f, 0.5f}, angular{0.01f, -0.02f, 0.03f};
    const float dt = 0.0625f;
    VARIANT r = call("VBPSysCalc", {pool, 3, &acceleration, &angular, dt});
    EXPECT_EQ(V_I4(&r), calc(direct, 3, &acceleration, &angular, dt));
    EXPECT_EQ(std::memcmp(pool, direct, sizeof pool), 0);
    // Without this the comparison would also hold if both calls did nothing.
    EXPECT_NE(pool[0].position.x, 1.0f); // it moved

    // VBvertmix returns its target's address, as wide as an address.
    const auto mix = TW_BIND(dll_, VBvertmix);
    const BlendVertex a{{1, 2, 3, 4, 5, 6}, {0xdeadbeef, 7}}, b{{-1, 0.5f, 8, 1e-3f, 0, 2}, {1, 2}};
    // Both targets start as zeros, so bytes that the function leaves alone compare equal and
    // cannot fail the memcmp by chance.
    BlendVertex out{}, want{};
    VARIANT address = call("VBvertmix", {&out, &a, 0.75, &b, -1.25});
    EXPECT_EQ(V_VT(&address), kAddress);
    // In the 32-bit build an address above 2 GB reads as a negative Long. intptr_t has the same
    // width and sign there, so both sides of the comparison agree.
    const intptr_t returned = kWin64 ? static_cast<intptr_t>(V_I8(&address)) : V_I4(&address);
    EXPECT_EQ(returned, reinterpret_cast<intptr_t>(&out));
    EXPECT_EQ(mix(&want, &a, 0.75, &b, -1.25), &want);
    EXPECT_EQ(std::memcmp(&out, &want, sizeof out), 0);
}

} // namespace
