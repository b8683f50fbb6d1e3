#pragma once

#include "app/navigation/RegularViewModel.h"

#include <QSplitter>

namespace brindlet {

class RegularContentView;
class RegularDetailView;
class Sidebar;
class Store;

// The three columns of the main window, side by side and resizable: the sidebar (at least 250
// wide), the content column (the snippet list or tool group page of the sidebar's choice) and the
// detail column (what is chosen there, with pages stacked above it). One navigation model drives
// them; it lives as long as this view.
class RegularView : public QSplitter {
    Q_OBJECT
public:
    explicit RegularView(Store& store, QWidget* parent = nullptr);
    ~RegularView() override;

    RegularViewModel& viewModel() { return m_vm; }
    Sidebar* sidebar() const { return m_sidebar; }
    RegularContentView* contentView() const { return m_content; }
    RegularDetailView* detailView() const { return m_detail; }

public slots:
    // Hides a shown sidebar, shows a hidden one (the View menu's "Toggle Sidebar").
    void toggleSidebar();

private:
    RegularViewModel m_vm;
    Sidebar* m_sidebar;
    RegularContentView* m_content;
    RegularDetailView* m_detail;
};

} // namespace brindlet
