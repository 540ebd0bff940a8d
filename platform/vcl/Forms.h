#pragma once
#include "platform/vcl/Application.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Menus.h"

#include <memory>

class QMenuBar;
class QScrollArea;

namespace vcl {

namespace Forms {
Q_NAMESPACE
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
Q_ENUM_NS(TFormBorderStyle)
enum TBorderIcon { biSystemMenu = 0x1, biMinimize = 0x2, biMaximize = 0x4, biHelp = 0x8 };
Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
Q_FLAG_NS(TBorderIcons)
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
                 poMainFormCenter, poOwnerFormCenter };
Q_ENUM_NS(TPosition)
enum TCloseAction { caNone, caHide, caFree, caMinimize };
Q_ENUM_NS(TCloseAction)
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
Q_ENUM_NS(TWindowState)
}  // namespace Forms

using namespace Forms;

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;

// A top-level window built from its class's resource (see CreateForm). Its OnShow runs when it
// becomes visible through the layer, not when a host re-parents its widget.
class TCustomForm : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ GetText WRITE SetText)
    Q_PROPERTY(int Width READ Width WRITE SetWidth STORED false)
    Q_PROPERTY(int Height READ Height WRITE SetHeight STORED false)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)
    Q_PROPERTY(vcl::Forms::TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(vcl::Forms::TBorderIcons BorderIcons READ BorderIcons WRITE SetBorderIcons)
    Q_PROPERTY(vcl::Forms::TPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool KeyPreview READ KeyPreview WRITE SetKeyPreview)
    Q_PROPERTY(vcl::TMainMenu* Menu READ Menu WRITE SetMenu)
    Q_PROPERTY(vcl::Forms::TWindowState WindowState READ WindowState WRITE SetWindowState)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult STORED false)
    Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)

public:
    // A form without its resource (the platform's CreateNew); CreateForm reads the resource.
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    QString Caption() const { return GetText(); }
    void SetCaption(const QString& Value) { SetText(Value); }
    void SetClientWidth(int Value) { SetWidth(Value); }
    // The menu bar's strip is not client area.
    int ClientHeight() const override { return Height() - MenuHeight(); }
    void SetClientHeight(int Value) { SetHeight(Value + MenuHeight()); }
    TMainMenu* Menu() const { return FMenu; }
    // The menu shows as the window's menu bar; the client area keeps its height.
    void SetMenu(TMainMenu* Value);
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }

    // The control of the form that has the focus, or last had it; null when none.
    TWinControl* ActiveControl() const;
    // The control after CurControl in tab order (before it when not GoForward), going round, that
    // can take the focus and, with CheckTabStop, is a tab stop; null when there is none.
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop) const;
    bool Modal() const { return FModal; }

    void SetVisible(bool Value) override;
    // Shown through the dialog service; answers the modal result.
    int ShowModal();
    void Close();
    bool CloseQuery();
    // Frees the form once the events in progress are done.
    void Release();
    // The native window id a host can embed, created on first use.
    qintptr Handle();

    void AfterConstruction() override;
    // The modal loop of the real dialog service.
    int RunModalLoop();

    TEvent<TObject*> OnCreate;
    TEvent<TObject*> OnDestroy;
    TEvent<TObject*> OnShow;
    TEvent<TObject*> OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    // When the window becomes, or stops being, the active one.
    TEvent<TObject*> OnActivate;
    TEvent<TObject*> OnDeactivate;

protected:
    QWidget* ClientWidget() const override { return FClient; }
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void TextChanged() override;
    void UpdateWidgetGeometry() override;
    void PreviewKeyPress(QChar& Key) override;
    bool WidgetEvent(QEvent* Event) override;

private:
    void ShowWindow();
    void CloseModal();
    void UpdateWindowFlags();
    void LayoutClient();
    void MenuChanged();
    int MenuHeight() const { return FMenu ? FMenuHeight : 0; }
    void ApplyWindowState();

    QWidget* FClient;  // child of the widget, below the menu bar
    QMenuBar* FMenuBar = nullptr;  // child of the widget
    TMainMenu* FMenu = nullptr;
    int FMenuHeight = 0;
    TWindowState FWindowState = wsNormal;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = TBorderIcons(biSystemMenu | biMinimize | biMaximize);
    TPosition FPosition = poDefaultPosOnly;
    bool FKeyPreview = false;
    int FModalResult = 0;
    int FHelpContext = 0;
    bool FModal = false;
};

class TForm : public TCustomForm {
    Q_OBJECT
public:
    explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

// A framed area that scrolls when its children reach beyond it.
class TScrollBox : public TWinControl {
    Q_OBJECT
    Q_PROPERTY(vcl::Forms::TFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)

public:
    explicit TScrollBox(TComponent* AOwner);

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    int ClientWidth() const override;
    int ClientHeight() const override;

protected:
    QWidget* ClientWidget() const override { return FContents; }
    void ChildBoundsChanged(TControl*) override { FitContents(); }
    void BoundsChanged(int DeltaWidth, int DeltaHeight) override;

private:
    QScrollArea* Area() const;
    void FitContents();

    QWidget* FContents;  // owned by the scroll area
    TFormBorderStyle FBorderStyle = bsSingle;
};

// A non-visual container of datasets and other components, built from its resource.
class TDataModule : public TComponent {
    Q_OBJECT
public:
    explicit TDataModule(TComponent* AOwner);
    ~TDataModule() override;

    void AfterConstruction() override;

    TEvent<TObject*> OnCreate;
    TEvent<TObject*> OnDestroy;
};

// Creates a form or data module and reads its class's resources; an error frees it again.
template <class T>
T* CreateForm(TComponent* AOwner) {
    std::unique_ptr<T> instance(new T(AOwner));
    instance->AfterConstruction();
    return instance.release();
}

// The platform's Application.CreateForm: the application owns the new form.
template <class T>
void CreateForm(T*& Reference) {
    Reference = CreateForm<T>(Application);
}

}  // namespace vcl

Q_DECLARE_OPERATORS_FOR_FLAGS(vcl::Forms::TBorderIcons)
