package Report;

=head1 NAME

Report - writes the totals

=cut

sub new {
    my ($class, %args) = @_;
    return bless { %args }, $class;
}

format STDOUT_TOP =
Name                 Total
-------------------- -----
.

format STDOUT =
@<<<<<<<<<<<<<<<<<<< @>>>>
$name,               $total
.

write;
1;
__END__
Anything here is data: my $x = "not code";
